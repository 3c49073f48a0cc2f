# Precompiled headers for the Qt targets. Reading the Qt widget headers takes
# a UI file a few seconds before its own code starts, a third of its compile
# time even in a unity batch. The Qt rooms share one precompiled header, and
# the Qt test programs another that adds GoogleTest and QtTest; each is built
# once by a small target of its own (dotwen_pch_qt, dotwen_pch_qt_tests) and
# reused by every Qt target, so none pays for a header of its own. The
# Qt-free targets gain too little to be worth it.
#
# A compiler cache does not store a compile that reads a precompiled header
# unless it is told to overlook the header's definitions and time stamps
# (the Makefile tells ccache so). The headers are used when the build runs
# without a cache (no ccache launcher, or CCACHE_DISABLE set, as in the CI's
# measured fresh build) or with a cache told so when configuring.
# The headers are checked with GCC's rules for reusing one between targets.
set(dotwen_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    if(NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" OR DEFINED ENV{CCACHE_DISABLE}
       OR ("$ENV{CCACHE_SLOPPINESS}" MATCHES "pch_defines" AND "$ENV{CCACHE_SLOPPINESS}" MATCHES "time_macros"))
        set(dotwen_pch_default ON)
    endif()
endif()
option(DOTWEN_PCH "Precompile the Qt and standard headers of the Qt targets" ${dotwen_pch_default})

set(DOTWEN_PCH_STD_HEADERS
    <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <set>
    <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(DOTWEN_PCH_QT_HEADERS
    <QAbstractButton> <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog>
    <QDialogButtonBox> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit>
    <QListWidget> <QPushButton> <QRadioButton> <QSpinBox> <QString> <QVBoxLayout> <QWidget>)

# The owners of the two headers. Both compile as the Qt targets do (position
# independent code: Qt's own -fPIC comes last on a test program's line too),
# and with no definitions beyond the ones every Qt room or Qt test program
# has, which a precompiled header needs of the targets that reuse it.
function(dotwen_pch_owners)
    if(NOT DOTWEN_PCH)
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/dotwen_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The owner of a shared precompiled header.\n")
    add_library(dotwen_pch_qt OBJECT ${source})
    target_link_libraries(dotwen_pch_qt PRIVATE Qt6::Widgets)
    target_precompile_headers(dotwen_pch_qt PRIVATE ${DOTWEN_PCH_STD_HEADERS} ${DOTWEN_PCH_QT_HEADERS})
endfunction()

# The Qt test programs' header, made in tests/ so that QtTest's definitions
# of the test folders are the test programs' own.
function(dotwen_pch_test_owner)
    if(NOT DOTWEN_PCH)
        return()
    endif()
    add_library(dotwen_pch_qt_tests OBJECT ${CMAKE_BINARY_DIR}/dotwen_pch.cpp)
    target_link_libraries(dotwen_pch_qt_tests PRIVATE Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
    target_precompile_headers(dotwen_pch_qt_tests PRIVATE ${DOTWEN_PCH_STD_HEADERS}
        <gtest/gtest.h> <gmock/gmock.h> ${DOTWEN_PCH_QT_HEADERS} <QTest>)
endfunction()

# Every C++ target that links Qt's widgets reuses the header of its kind: a
# target that links QtTest the test programs' one, any other the rooms' one.
# The program's own entry points (one file each) go without.
function(dotwen_precompile_headers)
    if(NOT DOTWEN_PCH)
        return()
    endif()
    dotwen_project_folders(folders)
    foreach(folder IN LISTS folders)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
               OR target MATCHES "^dotwen_pch_")
                continue()
            endif()
            dotwen_qt_links(${target} links)
            if(NOT links MATCHES "Qt6::Widgets")
                continue()
            endif()
            if(links MATCHES "Qt6::Test")
                target_precompile_headers(${target} REUSE_FROM dotwen_pch_qt_tests)
            elseif(NOT type STREQUAL "EXECUTABLE")
                target_precompile_headers(${target} REUSE_FROM dotwen_pch_qt)
            endif()
        endforeach()
    endforeach()
endfunction()
