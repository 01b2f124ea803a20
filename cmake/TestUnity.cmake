# The test programs' own files compiled a few at a time as one translation unit (a unity build):
# most of a test file's compile time goes to reading the harness and the headers of the code it
# tests and to instantiating the same templates as its neighbours, which a batch does once. Each
# batch is a file <target>_unity/batch_<n>.cpp in the build folder that includes its test files by
# their path below the tree ("tests/..."), so that the compiler cache still shares them between
# clones. A test file that does not compile beside the others of its program (a name declared in
# two of them) is marked SKIP_UNITY_BUILD_INCLUSION in its folder and compiled alone.
# -DTV_TEST_UNITY_BATCH=1 compiles every test file alone, as a check that each includes what it uses.
set(TV_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together as one translation unit (1: each alone)")

# tv_test_unity(<target>): batches of <target>'s test files below tests/.
function(tv_test_unity target)
    if(TV_TEST_UNITY_BATCH LESS 2)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
    set(files)
    set(others)
    foreach(source IN LISTS sources)
        set(batched OFF)
        if(NOT source MATCHES "^\\$<" AND source MATCHES "\\.cpp$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(IS_PREFIX tests_dir ${path} NORMALIZE below_tests)
            get_source_file_property(alone ${path} DIRECTORY ${source_dir} SKIP_UNITY_BUILD_INCLUSION)
            if(below_tests AND NOT alone)
                set(batched ON)
            endif()
        endif()
        if(batched)
            list(APPEND files ${path})
        else()
            list(APPEND others ${source})
        endif()
    endforeach()
    list(LENGTH files count)
    if(count LESS 2)
        return()
    endif()
    # As many batches as the size needs, their files shared out evenly and in order.
    math(EXPR batches "(${count} + ${TV_TEST_UNITY_BATCH} - 1) / ${TV_TEST_UNITY_BATCH}")
    file(GLOB stale ${binary_dir}/${target}_unity/batch_*.cpp)
    set(unity_files)
    set(index 0)
    foreach(batch RANGE 1 ${batches})
        math(EXPR end "${count} * ${batch} / ${batches}")
        set(content "// The test files of ${target} compiled as one (cmake/TestUnity.cmake).\n")
        while(index LESS end)
            list(GET files ${index} path)
            cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
            string(APPEND content "#include \"${path}\"\n")
            math(EXPR index "${index} + 1")
        endwhile()
        set(unity ${binary_dir}/${target}_unity/batch_${batch}.cpp)
        file(CONFIGURE OUTPUT ${unity} CONTENT "${content}" @ONLY)
        list(REMOVE_ITEM stale ${unity})
        list(APPEND others ${unity})
        list(APPEND unity_files ${unity})
    endforeach()
    if(stale)
        file(REMOVE ${stale})
    endif()
    # The batched files leave the target's sources (another program of the folder may still compile
    # one of them alone); the compiler's dependency files follow them through the batches.
    set_property(TARGET ${target} PROPERTY SOURCES ${others})
    # GCC takes an included file for a header and warns where a template of the code under test holds
    # a type of a test file's anonymous namespace, which is sound in a file compiled once.
    set_source_files_properties(${unity_files} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                                -Wno-subobject-linkage)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# tv_test_unity_below(<dir>): batches for every test program declared in <dir> and the folders below.
function(tv_test_unity_below dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(type STREQUAL "EXECUTABLE" AND "GTest::gtest_main" IN_LIST libraries)
            tv_test_unity(${target})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        tv_test_unity_below(${folder})
    endforeach()
endfunction()
