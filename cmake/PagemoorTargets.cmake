# Shared compiler settings and the helpers every folder uses to declare its targets.

add_library(pagemoor_build_flags INTERFACE)
target_compile_options(pagemoor_build_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
if(PAGEMOOR_WERROR)
    target_compile_options(pagemoor_build_flags INTERFACE -Werror)
endif()

if(PAGEMOOR_SANITIZE)
    set(_pm_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${_pm_san})
    add_link_options(-fsanitize=address,undefined)
endif()

if(PAGEMOOR_SANITIZE_THREADS)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(PAGEMOOR_FUZZ)
    # Coverage for libFuzzer in every library the harnesses reach; the harnesses link the
    # fuzzer's main themselves.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# pagemoor_add_library(NAME SOURCES ... [QT] [DEPENDS ...])
# One library per src folder, named pagemoor_<folder>; QT turns on moc for it.
function(pagemoor_add_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(pagemoor_${name} STATIC ${ARG_SOURCES})
    add_library(pagemoor::${name} ALIAS pagemoor_${name})
    target_include_directories(pagemoor_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(pagemoor_${name} PUBLIC ${ARG_DEPENDS} PRIVATE pagemoor_build_flags)
    if(ARG_QT)
        set_target_properties(pagemoor_${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# pagemoor_add_program(NAME SOURCES ... DEPENDS ...): a thin executable in the output folder.
function(pagemoor_add_program name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} pagemoor_build_flags)
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# pagemoor_add_test(NAME SOURCES ... DEPENDS ...): a GoogleTest program whose tests ctest
# lists one by one. Every test runs headless and finds its fixtures beside itself.
function(pagemoor_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock
        pagemoor_build_flags)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    # Tests stay out of the programs' folder, which is what gets installed.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        PROPERTIES TIMEOUT 300 ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
