# One CMake target per room. A room's sources are every .cpp below its folder
# (tests/, bench/ and tools/ are separate), so adding a file needs no edit here.

function(dotwen_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(DOTWEN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(DOTWEN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(DOTWEN_FUZZ)
    # The first undefined-behaviour report stops the run, as a crash does.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(DOTWEN_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# What `make run` builds besides the program: the shared libraries it loads,
# the shipped data, the command-line tools (the target dotwen_program).
function(dotwen_program_part target)
    set_property(GLOBAL APPEND PROPERTY DOTWEN_PROGRAM_PARTS ${target})
endfunction()

# The user-interface half of a room that has one (platform, layout): every
# file under the room's ui/ folder and every file named Qt*.cpp or Qt*.h. The
# patterns match the path below the room folder, with a leading slash.
set(DOTWEN_UI_FILES "^/ui/" "/Qt[^/]*\\.(cpp|h)$")

# dotwen_filter_files(<out> <base dir> FILES files... [EXCLUDE regexes...] [ONLY regexes...])
# The files whose path below <base dir>, with a leading slash, matches none of
# EXCLUDE and (when given) one of ONLY.
function(dotwen_filter_files out base)
    cmake_parse_arguments(FILTER "" "" "FILES;EXCLUDE;ONLY" ${ARGN})
    set(kept)
    foreach(file IN LISTS FILTER_FILES)
        file(RELATIVE_PATH relative ${base} ${file})
        set(relative "/${relative}")
        set(keep TRUE)
        foreach(pattern IN LISTS FILTER_EXCLUDE)
            if(relative MATCHES "${pattern}")
                set(keep FALSE)
            endif()
        endforeach()
        if(keep AND FILTER_ONLY)
            set(keep FALSE)
            foreach(pattern IN LISTS FILTER_ONLY)
                if(relative MATCHES "${pattern}")
                    set(keep TRUE)
                endif()
            endforeach()
        endif()
        if(keep)
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# dotwen_room(<target> STATIC|SHARED [OUTPUT_NAME name] [QT_FREE]
#             [DEPS targets...] [PRIVATE_DEPS targets...]
#             [EXCLUDE regexes...] [ONLY regexes...])
# DEPS are linked PUBLIC (what the room's headers expose), PRIVATE_DEPS only
# into the room itself. EXCLUDE and ONLY filter the room's files as
# dotwen_filter_files does. QT_FREE puts the room under the Qt boundary check
# (cmake/QtBoundary.cmake).
function(dotwen_room target kind)
    cmake_parse_arguments(ROOM "QT_FREE" "OUTPUT_NAME" "DEPS;PRIVATE_DEPS;EXCLUDE;ONLY" ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    dotwen_filter_files(sources ${CMAKE_CURRENT_SOURCE_DIR} FILES ${found}
        EXCLUDE ${ROOM_EXCLUDE} ONLY ${ROOM_ONLY})
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(NOT cpp_sources)
        # A room that later issues fill: an empty translation unit keeps the
        # target (and everything that links it) buildable now.
        set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_placeholder.cpp)
        file(CONFIGURE OUTPUT ${placeholder} CONTENT "// ${target}: no code yet\n")
        list(APPEND sources ${placeholder})
    endif()
    add_library(${target} ${kind} ${sources})
    if(ROOM_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ROOM_OUTPUT_NAME})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ROOM_DEPS} PRIVATE ${ROOM_PRIVATE_DEPS})
    dotwen_warnings(${target})
    if(ROOM_QT_FREE)
        dotwen_qt_free(${target})
    endif()
    if(kind STREQUAL "SHARED")
        # The program loads it: `make run` builds it (dotwen_program).
        dotwen_program_part(${target})
    endif()
endfunction()
