# The Qt boundary. The computing rooms (model, translate, the computing half of
# layout, musicxml, ZetSeq32, ZetSeqTh, DwMMS), the platform core and the test
# programs of those rooms are Qt-free: they are built, run and tested without
# Qt. A target declares itself Qt-free with dotwen_qt_free() (dotwen_room's
# QT_FREE does it); once every target exists, dotwen_check_qt_boundary() fails
# the configuration when one of them
#   - links a Qt target (Qt6::..., also through any target it links, privately
#     or publicly), or
#   - has a file that includes a Qt header (<QString>, <QtCore/...>, "QObject",
#     <qglobal.h>) or a header of a UI half (.../ui/..., a Qt*.h of our own).
# The UI halves are the files under a room's ui/ folder and the files named
# Qt*.cpp or Qt*.h (DOTWEN_UI_FILES in Rooms.cmake): platform_ui, layout_ui.
#
# The scan runs when CMake configures (a new file, a changed CMakeLists); an
# include added to an existing file is caught at the next configure, and
# earlier by the compiler, since a Qt-free target has no Qt include path.

function(dotwen_qt_free target)
    set_property(GLOBAL APPEND PROPERTY DOTWEN_QT_FREE_TARGETS ${target})
endfunction()

# The include lines of `file` that bring in Qt or a UI half.
function(dotwen_qt_includes file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(hits)
    foreach(line IN LISTS lines)
        if(line MATCHES "include[ \t]*<Q"
           OR line MATCHES "include[ \t]*\"Q"
           OR line MATCHES "include[ \t]*<q[a-z0-9_]*\\.h>"
           OR line MATCHES "include[ \t]*[<\"]([^<>\"]*/)?ui/"
           OR line MATCHES "include[ \t]*[<\"]([^<>\"]*/)?Qt[^/<>\"]*\\.h[>\"]")
            string(STRIP "${line}" line)
            list(APPEND hits "${line}")
        endif()
    endforeach()
    set(${out} "${hits}" PARENT_SCOPE)
endfunction()

# The Qt libraries that `target` links, directly or through other targets, as
# "Qt6::Widgets (through platform_ui)".
function(dotwen_qt_links target out)
    set(pending ${target})
    set(via_${target} "")
    set(seen)
    set(hits)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(direct ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(dep IN LISTS direct interface)
            # Static libraries pass their private libraries on as $<LINK_ONLY:...>.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
            if(dep MATCHES "NOTFOUND$" OR dep MATCHES "^::@" OR dep STREQUAL "")
                continue()
            endif()
            if(current STREQUAL target)
                set(path "")
            elseif(via_${current})
                set(path "${via_${current}} -> ${current}")
            else()
                set(path "${current}")
            endif()
            if(dep MATCHES "^Qt[0-9]*::" OR dep MATCHES "(^|/)libQt[0-9]")
                if(path)
                    list(APPEND hits "${dep} (through ${path})")
                else()
                    list(APPEND hits "${dep}")
                endif()
            elseif(TARGET ${dep} AND NOT dep IN_LIST seen)
                if(NOT DEFINED via_${dep})
                    set(via_${dep} "${path}")
                endif()
                list(APPEND pending ${dep})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES hits)
    set(${out} "${hits}" PARENT_SCOPE)
endfunction()

function(dotwen_check_qt_boundary)
    get_property(targets GLOBAL PROPERTY DOTWEN_QT_FREE_TARGETS)
    set(offences)
    foreach(target IN LISTS targets)
        dotwen_qt_links(${target} links)
        foreach(link IN LISTS links)
            list(APPEND offences "${target} links ${link}")
        endforeach()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE file)
            if(NOT EXISTS ${file})
                continue()
            endif()
            dotwen_qt_includes(${file} includes)
            foreach(include IN LISTS includes)
                list(APPEND offences "${target}: ${file}: ${include}")
            endforeach()
        endforeach()
    endforeach()
    if(offences)
        list(JOIN offences "\n  " text)
        message(FATAL_ERROR "Qt reaches a Qt-free target:\n  ${text}\n"
            "Qt belongs in app, dialogs, midiedit, DwScore and the UI halves platform_ui and layout_ui "
            "(files under ui/ or named Qt*). A Qt-free room uses the platform facades "
            "(platform/msgbox, platform/strings, platform/notify ...) and reaches the UI through a seams::ServiceSlot.")
    endif()
endfunction()
