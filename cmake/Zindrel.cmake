# Project-wide compile settings, applied to every target through zindrel_target().

set(ZINDREL_WARNINGS -Wall -Wextra -Wpedantic)
if(ZINDREL_WERROR)
    list(APPEND ZINDREL_WARNINGS -Werror)
endif()

if(ZINDREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage, with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzzers see bugs anywhere beneath them.
if(ZINDREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZINDREL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(zindrel_target target)
    target_compile_options(${target} PRIVATE ${ZINDREL_WARNINGS})
endfunction()

# zindrel_library(name SOURCES ... [DEPS ...]): one library per layer folder; includes are
# written from the repository root ("game/KeyState.h").
function(zindrel_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    zindrel_target(${name})
endfunction()
