# Shared build settings and the small functions every folder uses to declare its targets.

set(TV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)

# The tree builds without a warning, in the test build and in the optimised one: a new warning fails
# the build, to be mended where it is (a compiler's false positive is silenced at its line, with
# the reason). The libraries' headers are system headers (-isystem, /usr/include), whose own
# warnings the compiler does not report. -DTV_WERROR=OFF builds with a compiler whose warnings
# differ from Debian 12's GCC (the fuzzing build's clang).
if(TV_WERROR)
    add_compile_options(-Werror)
endif()

if(TV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The optimised build is what installs and ships: hardened as Debian builds its packages (checked
# buffer and string functions, a guarded stack, the relocations made read-only and every symbol
# bound at start), and with debug information, which the package keeps apart from the stripped
# programs under each one's build id (cmake/Install.cmake), a hash of its contents.
if(NOT TV_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    add_compile_options(-g -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
    add_link_options(LINKER:-z,relro LINKER:-z,now LINKER:--build-id=sha1)
endif()

# The rules that TV_DEBUG_CHECK states (platform/rtl/debug_check.h) are checked in the test build
# and compiled away in the optimised one.
if(TV_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_definitions(TV_DEBUG_CHECKS)
endif()

# lld links the test programs, each a few hundred megabytes of debug information, several times
# faster than the default linker; without it the default linker does.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TV_HAVE_LLD)
if(TV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# tv_library(<name> [SOURCES_DIR <dir>] [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# A static library from every .cpp in the folder (not below it). Headers are included as
# "platform/rtl/codepage.h" and the like: the include root is src/.
function(tv_library name)
    cmake_parse_arguments(ARG "" "SOURCES_DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
    if(NOT ARG_SOURCES_DIR)
        set(ARG_SOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${TV_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# The Qt and standard headers that most files of the GUI libraries include (src/platform/gui,
# src/controls) and of their tests, precompiled once for each library and for the tests.
set(TV_GUI_HEADERS <QApplication> <QWidget> <QPainter> <QImage> <QPointer> <QTimer> <QLineEdit> <QComboBox>
    <QAbstractScrollArea> <QAbstractItemView> <QScrollBar> <QKeyEvent> <QMouseEvent> <algorithm> <functional>
    <memory> <string> <string_view> <vector>)

# The test programs' own sources are test code: in the sanitizer build they are compiled without
# optimisation (the libraries they test keep theirs, so the engines run at speed), in a third of
# the time -O1 takes over their long bodies of expanded assertions, and they take their GoogleTest,
# standard and Qt headers precompiled from one of two shared targets (TV_TEST_HEADERS,
# TV_GUI_TEST_HEADERS). A precompiled header is used only where the flags are those it was made
# with, its macros defined alike; -Winvalid-pch says so where they differ (the file then reads the
# headers as text), and fails the build (TV_WERROR). GCC only: clang refuses a shared precompiled
# header when the program defines a macro it was made without (each program's own TV_* paths),
# where GCC minds only those the headers use.
set(TV_TEST_CODE_OPTIONS)
if(TV_SANITIZE AND NOT TV_LIBFUZZER)
    set(TV_TEST_CODE_OPTIONS -O0)
endif()
set(TV_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <array> <cstdint> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <vector>)
set(TV_GUI_TEST_HEADERS ${TV_TEST_HEADERS} ${TV_GUI_HEADERS})

# Qt's test library defines, in each target that links it, that target's own folders
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR, which only QFINDTESTDATA and QTEST_MAIN read; the
# tests take their files from TV_FIXTURES_DIR and their main from GoogleTest). Defined otherwise in
# every folder, they kept the shared precompiled Qt headers from all folders but the one that made
# them: the test library is taken without them, here for every folder below (a find_package of
# Qt6 there finds this target and leaves it as it is).
if(TV_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
endif()

# The target whose precompiled headers the test code of one kind uses: Qt's (QT) or not.
function(_tv_test_headers_target out qt)
    if(qt)
        set(pch tv_gui_test_headers)
    else()
        set(pch tv_test_headers)
    endif()
    set(${out} ${pch} PARENT_SCOPE)
    if(TARGET ${pch})
        return()
    endif()
    set(source ${PROJECT_BINARY_DIR}/tests/${pch}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The test headers are precompiled with this file's flags.\n")
    add_library(${pch} OBJECT ${source})
    _tv_test_flags(${pch})
    target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
    if(qt)
        find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
        target_link_libraries(${pch} PRIVATE Qt6::Widgets Qt6::Test)
        target_precompile_headers(${pch} PRIVATE ${TV_GUI_TEST_HEADERS})
    else()
        # An executable's code, as the test programs' (an object library's is -fPIC otherwise).
        target_compile_options(${pch} PRIVATE -fPIE)
        target_precompile_headers(${pch} PRIVATE ${TV_TEST_HEADERS})
    endif()
endfunction()

function(_tv_test_flags target)
    target_compile_options(${target} PRIVATE ${TV_WARNINGS} ${TV_TEST_CODE_OPTIONS})
    target_compile_definitions(${target} PRIVATE
        TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        TV_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# tv_test_code(<target> [PRECOMPILED [<deps...>]])
# Compiles <target>'s sources as test code: the warnings, the TV_*_DIR definitions, no optimisation
# in the sanitizer build; PRECOMPILED adds the precompiled test headers, Qt's too when <deps> (the
# target's DEPS) name a Qt library.
function(tv_test_code target)
    cmake_parse_arguments(ARG "PRECOMPILED" "" "" ${ARGN})
    _tv_test_flags(${target})
    if(ARG_PRECOMPILED AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(qt OFF)
        if(ARG_UNPARSED_ARGUMENTS MATCHES "(^|;)Qt6::")
            set(qt ON)
        endif()
        _tv_test_headers_target(pch ${qt})
        target_compile_options(${target} PRIVATE -Winvalid-pch)
        set_property(TARGET ${target} PROPERTY TV_TEST_HEADERS ${pch})
        # At the end of the folder, unless tv_test_precompile gave the program headers of its own.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _tv_use_test_headers [[${target}]])")
    endif()
endfunction()

function(_tv_use_test_headers target)
    get_target_property(pch ${target} TV_TEST_HEADERS)
    if(pch)
        target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
endfunction()

# tv_test_precompile(<target> <headers...>)
# A test program most of whose files include a heavy header of its own (a harness) precompiles it,
# with the shared test headers, for itself alone.
function(tv_test_precompile target)
    get_target_property(shared ${target} TV_TEST_HEADERS)
    set_property(TARGET ${target} PROPERTY TV_TEST_HEADERS "")
    if(shared STREQUAL "tv_gui_test_headers")
        target_precompile_headers(${target} PRIVATE ${TV_GUI_TEST_HEADERS} ${ARGN})
    else()
        target_precompile_headers(${target} PRIVATE ${TV_TEST_HEADERS} ${ARGN})
    endif()
endfunction()

# tv_test_objects(<name> SOURCES <files...> [DEPS <targets...>])
# Test support code that several test or fuzz programs link (as <name>), compiled once.
function(tv_test_objects name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    tv_test_code(${name})
    target_compile_options(${name} PRIVATE -fPIE)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tv_test(<name> [SHARDS <n>] [SWEDISH] [WINDOWS] [DEPS <targets...>] [SOURCES <files...>]
#         [LABELS <labels...>] [ENVIRONMENT <VAR=value...>])
# A GoogleTest program from every .cpp in the current test folder (or the SOURCES given), run by
# ctest as one test. TV_SOURCE_DIR and TV_FIXTURES_DIR point the tests at the tree.
# SHARDS n (n > 1) runs a long program as n ctest tests <name>_1 ... <name>_n, each a share of its
# cases (GoogleTest's sharding), so that ctest -j runs them side by side.
# LABELS puts the ctest labels given on each of its tests (`ctest -L import` runs one suite family).
# ENVIRONMENT replaces the environment its tests get (the offscreen platform, the sanitizers' options).
# The tests run under the C locale (numbers with ".", the system's texts in English), whatever the
# machine's: a test that needs another sets it itself. SWEDISH runs the program a second time, as
# <name>_sv (labelled "swedish"), under LC_ALL=sv_SE.UTF-8 as an accountant's office runs it, for
# the programs that read or show numbers and texts: a test that passes only under the C locale
# without saying so fails there.
# WINDOWS marks a program of window tests: the toolkit is reset before each test
# (tests/platform/gui/window_state_reset.cpp), and the tests run twice, each time in another random
# order (the seed is printed), so that a test that depends on what another left behind, or on
# what its own first run left, fails. Every window shows numbers, dates and the toolkit's own
# texts, so a program of window tests always has the Swedish run (SWEDISH need not be given),
# which goes through them once, shuffled. To hunt such a test locally, run the program with
# --gtest_shuffle --gtest_repeat=10.
find_package(GTest REQUIRED)
function(tv_test name)
    cmake_parse_arguments(ARG "SWEDISH;WINDOWS" "SHARDS" "DEPS;SOURCES;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    tv_test_code(${name} PRECOMPILED ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    set(args)
    if(ARG_WINDOWS)
        if(NOT TARGET tv_window_state_reset)
            find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
            tv_test_objects(tv_window_state_reset
                SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/gui/window_state_reset.cpp
                DEPS Qt6::Widgets Qt6::Test GTest::gtest)
        endif()
        target_link_libraries(${name} PRIVATE tv_window_state_reset)
        set(args --gtest_shuffle)
    endif()
    if(NOT ARG_ENVIRONMENT)
        set(ARG_ENVIRONMENT QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1)
    endif()
    set(runs ${name})
    if(ARG_SWEDISH OR ARG_WINDOWS)
        list(APPEND runs ${name}_sv)
    endif()
    set(tests)
    foreach(run IN LISTS runs)
        set(run_tests)
        set(run_args ${args})
        if(ARG_WINDOWS AND run STREQUAL name)
            list(APPEND run_args --gtest_repeat=2)
        endif()
        if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
            foreach(index RANGE 1 ${ARG_SHARDS})
                math(EXPR zero_based "${index} - 1")
                add_test(NAME ${run}_${index} COMMAND ${name} ${run_args})
                set_tests_properties(${run}_${index} PROPERTIES ENVIRONMENT
                    "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${zero_based}")
                list(APPEND run_tests ${run}_${index})
            endforeach()
        else()
            add_test(NAME ${run} COMMAND ${name} ${run_args})
            set_tests_properties(${run} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
            list(APPEND run_tests ${run})
        endif()
        if(run STREQUAL name)
            set(locale C.UTF-8)
        else()
            set(locale sv_SE.UTF-8)
            set_property(TEST ${run_tests} APPEND PROPERTY LABELS swedish)
        endif()
        set_tests_properties(${run_tests} PROPERTIES ENVIRONMENT_MODIFICATION "LC_ALL=set:${locale};LANGUAGE=unset:")
        list(APPEND tests ${run_tests})
    endforeach()
    if(ARG_LABELS)
        set_property(TEST ${tests} APPEND PROPERTY LABELS ${ARG_LABELS})
    endif()
endfunction()

# tv_gui_test(<name> [SCREENSHOT] [DEPS <targets...>] [SOURCES <files...>])
# A program of window tests (tv_test with WINDOWS, so also run under sv_SE.UTF-8): it runs on the
# offscreen platform, freed memory is overwritten (so that the toolkit, built without the
# sanitizer, fails on a widget it goes on with after we freed it), and the toolkit's own lasting
# allocations are not leaks. SCREENSHOT labels it "screenshot": `make screenshots` runs it on a
# virtual X screen, where the pictures of tests/support/screenshot.h are saved.
function(tv_gui_test name)
    cmake_parse_arguments(ARG "SCREENSHOT" "" "DEPS;SOURCES" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    tv_test(${name} WINDOWS DEPS ${ARG_DEPS} Qt6::Widgets Qt6::Test SOURCES ${ARG_SOURCES}
            ENVIRONMENT ${TV_GUI_TEST_ENVIRONMENT})
    if(ARG_SCREENSHOT)
        set_property(TEST ${name} APPEND PROPERTY LABELS screenshot)
    endif()
endfunction()

# The environment of window tests: the offscreen platform, freed memory overwritten, and the
# toolkit's own lasting allocations not reported as leaks.
set(TV_GUI_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:max_free_fill_size=1048576:free_fill_byte=170
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/gui/lsan.supp)

# tv_bench(<name> [DEPS <targets...>] [SOURCES <files...>]): a Google Benchmark program.
function(tv_bench name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY TV_BENCHMARKS ${name})
endfunction()

# Adds every direct subfolder that holds a CMakeLists.txt (tests/, bench/, tools/ grow this way).
function(tv_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# tv_fuzz(<name> SOURCES <files...> [DEPS <targets...>] [SEEDS <dirs...>] [RUNS <n>])
# A fuzz target (a file defining LLVMFuzzerTestOneInput) whose corpus is tests/fixtures/fuzz/<name>;
# SEEDS are further folders of sample inputs it starts from. In the test suite it replays the corpus
# and the seeds, then a bounded number of seeded mutations of them, under the sanitizers. With
# TV_LIBFUZZER=ON (clang) every library is built with coverage feedback and the target links
# libFuzzer: `make fuzz` runs each target for a while and merges into its corpus the inputs that
# reached new code (scripts/run-fuzz reads the <build>/fuzz/<name>.target files written here).
option(TV_LIBFUZZER "Build fuzz targets against libFuzzer, libraries instrumented (clang only)" OFF)
if(TV_LIBFUZZER)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TV_LIBFUZZER needs clang (make fuzz configures it)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_custom_target(fuzz_targets)
endif()
function(tv_fuzz name)
    cmake_parse_arguments(ARG "" "RUNS" "SOURCES;DEPS;SEEDS;CORPUS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS 2000)
    endif()
    set(corpus ${PROJECT_SOURCE_DIR}/tests/fixtures/fuzz/${name})
    set(seeds ${ARG_SEEDS} ${ARG_CORPUS})
    if(TV_LIBFUZZER)
        add_executable(${name} ${ARG_SOURCES})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzz_targets ${name})
        list(JOIN seeds " " seed_text)
        file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz/${name}.target
             CONTENT "${name}\t$<TARGET_FILE:${name}>\t${corpus}\t${seed_text}\n")
    else()
        if(NOT TARGET tv_fuzz_main)
            tv_test_objects(tv_fuzz_main SOURCES ${PROJECT_SOURCE_DIR}/tests/support/fuzz_main.cpp)
        endif()
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE tv_fuzz_main)
        if(TV_BUILD_TESTS)
            add_test(NAME ${name} COMMAND ${name} ${corpus} ${seeds})
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "TV_FUZZ_RUNS=${ARG_RUNS};QT_QPA_PLATFORM=offscreen")
        endif()
    endif()
    target_compile_options(${name} PRIVATE ${TV_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TollvanePlugins.cmake)
