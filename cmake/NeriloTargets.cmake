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

# How the sanitizer build runs its tests. Leak detection stays on, with tools/sanitizer/lsan.supp. Mesa
# unloads its driver with the last GL context, and LeakSanitizer, which checks at exit, then sees the
# driver's allocations as leaks from "<unknown module>" that no suppression can name; preloading the driver
# keeps it loaded for the whole test, so what it holds stays reachable or carries its library's name. The
# preloaded driver comes before gcc's shared ASan runtime in the load order, which ASan then accepts.
if(NERILO_SANITIZE AND NOT NERILO_FUZZ)
    set(NERILO_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/sanitizer/lsan.supp:print_suppressions=0")
    find_file(NERILO_GL_DRIVER swrast_dri.so
              PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
    if(NERILO_GL_DRIVER)
        list(APPEND NERILO_SANITIZER_ENVIRONMENT "LD_PRELOAD=${NERILO_GL_DRIVER}"
             "ASAN_OPTIONS=verify_asan_link_order=0")
    endif()
    set(NERILO_TEST_LAUNCHER env ${NERILO_SANITIZER_ENVIRONMENT})
endif()

# nerilo_test(NAME SOURCES a_test.cpp DEPS lib ...): one GoogleTest executable, each test a CTest entry.
function(nerilo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    nerilo_apply_flags(${name})
    if(NERILO_TEST_LAUNCHER)
        # CTest and the test discovery start the executable through the launcher.
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${NERILO_TEST_LAUNCHER}")
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 1200)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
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
