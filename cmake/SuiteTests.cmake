# dotwen_suite_tests(<target> [COST seconds] [LABELS labels...] [ENVIRONMENT vars...])
# Registers one CTest test per GoogleTest suite of a test program, named after
# the suite and run as "<program> --gtest_filter=<Suite>.*". A program starts
# once per suite instead of once per test case: under the sanitizers the start
# of a program costs more than most of its tests. The suites are listed when
# ctest runs (the programs are not run while building), and the list is kept
# beside the program until the program changes. COST, the seconds a suite
# takes, lets a first ctest run (one with no timings kept yet) start the long
# suites first instead of finishing on one of them alone.
set(DOTWEN_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)

function(dotwen_suite_tests target)
    cmake_parse_arguments(ARG "" "COST" "LABELS;ENVIRONMENT" ${ARGN})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(suite_program [==[$<TARGET_FILE:${target}>]==])
set(suite_target [==[${target}]==])
set(suite_list [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt]==])
set(suite_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(suite_labels [==[${ARG_LABELS}]==])
set(suite_environment [==[${ARG_ENVIRONMENT}]==])
set(suite_cost [==[${ARG_COST}]==])
set(suite_cmake [==[${CMAKE_COMMAND}]==])
include([==[${DOTWEN_SUITE_LISTER}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
