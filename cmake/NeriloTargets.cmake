# Helpers that give every target of the project the same flags and layout.

function(nerilo_apply_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    if(NERILO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(NERILO_FUZZ)
        # Coverage feedback for every library the fuzz targets link; the targets add the fuzzer's main.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(NERILO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# nerilo_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ... PRIVATE_DEPS ...)
# Headers are included as "engine/core/Scene.h": src/ is the include root.
function(nerilo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    nerilo_apply_flags(${name})
endfunction()

# nerilo_test(NAME SOURCES a_test.cpp DEPS lib ...): one GoogleTest executable, each test a CTest entry.
function(nerilo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    nerilo_apply_flags(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# nerilo_bench(NAME SOURCES a_bench.cpp DEPS lib ...): one Google Benchmark executable (not a test).
function(nerilo_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    nerilo_apply_flags(${name})
endfunction()

# Adds every immediate subfolder of `parent` that holds a CMakeLists.txt.
function(nerilo_add_module_dirs parent)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${parent} ${PROJECT_SOURCE_DIR}/${parent}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt)
            add_subdirectory(${PROJECT_SOURCE_DIR}/${parent}/${child} ${PROJECT_BINARY_DIR}/${parent}/${child})
        endif()
    endforeach()
endfunction()
