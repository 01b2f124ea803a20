# Files compiled a few at a time as one translation unit (a unity build): most of a file's compile
# time goes to reading the headers it includes and to instantiating the same templates as its
# neighbours, which a batch does once. Each batch is a file <target>_unity/batch_<n>.cpp in the
# build folder that includes its files by their path below the tree ("tests/...", "src/..."), so
# that the compiler cache still shares them between clones. A file that does not compile beside the
# others of its target (a name declared in two of them) is marked SKIP_UNITY_BUILD_INCLUSION in its
# folder and compiled alone, as is a file with flags or definitions of its own.
#
# The test programs' files are batched in every build. The libraries' files are batched in the
# sanitizer build only, the one `make test` makes: the optimised build compiles each file alone, so
# that it shows a file that compiles only beside its neighbours, and its warnings at -O3 stay each
# file's own. -DTV_UNITY_BATCH=1 compiles every file alone.
set(TV_UNITY_BATCH 8 CACHE STRING "Files compiled together as one translation unit (1: each alone)")

# tv_unity(<target> <root>): batches of <target>'s .cpp files below <root> (tests or src).
function(tv_unity target root)
    if(TV_UNITY_BATCH LESS 2)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(root_dir ${PROJECT_SOURCE_DIR}/${root})
    set(files)
    set(others)
    foreach(source IN LISTS sources)
        set(batched OFF)
        if(NOT source MATCHES "^\\$<" AND source MATCHES "\\.cpp$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(IS_PREFIX root_dir ${path} NORMALIZE below_root)
            set(alone OFF)
            foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                             SKIP_PRECOMPILE_HEADERS GENERATED)
                get_source_file_property(value ${path} DIRECTORY ${source_dir} ${property})
                if(value)
                    set(alone ON)
                endif()
            endforeach()
            if(below_root AND NOT alone)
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
    math(EXPR batches "(${count} + ${TV_UNITY_BATCH} - 1) / ${TV_UNITY_BATCH}")
    file(GLOB stale ${binary_dir}/${target}_unity/batch_*.cpp)
    set(unity_files)
    set(index 0)
    foreach(batch RANGE 1 ${batches})
        math(EXPR end "${count} * ${batch} / ${batches}")
        set(content "// The files of ${target} compiled as one (cmake/Unity.cmake).\n")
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
    # GCC takes an included file for a header and warns where a template holds a type of a file's
    # anonymous namespace, which is sound in a file compiled once.
    set_source_files_properties(${unity_files} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                                -Wno-subobject-linkage)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# tv_unity_below(<dir> <root>): batches for every test program (root tests) or every library (root
# src) declared in <dir> and the folders below.
function(tv_unity_below dir root)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(root STREQUAL "tests" AND type STREQUAL "EXECUTABLE" AND "GTest::gtest_main" IN_LIST libraries)
            tv_unity(${target} ${root})
        elseif(root STREQUAL "src" AND type STREQUAL "STATIC_LIBRARY")
            tv_unity(${target} ${root})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        tv_unity_below(${folder} ${root})
    endforeach()
endfunction()
