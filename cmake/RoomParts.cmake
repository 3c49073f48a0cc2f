# The parts of a room: sub-folders that are targets of their own, stacked so
# that each part may include only itself and the parts below it.
#
# dotwen_room_part(<target> <room folder> <part> [QT_FREE] [BELOW parts...] [DEPS targets...])
# makes <target> of the files under <room folder>/<part>/, linking the targets
# of the parts below and DEPS; QT_FREE puts the part under the Qt boundary
# check (cmake/QtBoundary.cmake). When CMake configures, a file of the part that
# includes "<room folder>/<other>/..." for a part not listed below fails the
# configuration, so an upward include never reaches the compiler.

function(dotwen_room_part target room part)
    cmake_parse_arguments(PART "QT_FREE" "" "BELOW;DEPS" ${ARGN})
    if(PART_QT_FREE)
        dotwen_room(${target} STATIC QT_FREE ONLY "^/${part}/" DEPS ${PART_DEPS})
    else()
        dotwen_room(${target} STATIC ONLY "^/${part}/" DEPS ${PART_DEPS})
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    set(allowed ${part} ${PART_BELOW})
    get_target_property(sources ${target} SOURCES)
    set(offences)
    foreach(source IN LISTS sources)
        if(NOT EXISTS ${source})
            continue()
        endif()
        file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${room}/")
        foreach(line IN LISTS lines)
            if(line MATCHES "\"${room}/([^/\"]+)/" AND NOT CMAKE_MATCH_1 IN_LIST allowed)
                string(STRIP "${line}" line)
                list(APPEND offences "${source}: ${line}")
            endif()
        endforeach()
    endforeach()
    if(offences)
        list(JOIN offences "\n  " text)
        message(FATAL_ERROR "${room}/${part} may include only ${room}/{${allowed}}:\n  ${text}\n"
            "A part reaches a part above it through the interface that part installs "
            "(see docs/ARCHITECTURE.md).")
    endif()
endfunction()
