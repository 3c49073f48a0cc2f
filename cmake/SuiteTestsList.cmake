# Run by ctest for each test program (see SuiteTests.cmake): lists the
# program's GoogleTest suites, or reuses the list kept since the program was
# last built, and adds one test per suite.
if(NOT EXISTS "${suite_program}")
    add_test("${suite_target}.NotBuilt" "${suite_cmake}" -E false)
    return()
endif()

if(NOT EXISTS "${suite_list}" OR "${suite_program}" IS_NEWER_THAN "${suite_list}")
    execute_process(
        COMMAND "${suite_cmake}" -E env ${suite_environment} "${suite_program}" --gtest_list_tests
        WORKING_DIRECTORY "${suite_directory}"
        OUTPUT_VARIABLE listing
        ERROR_QUIET
        RESULT_VARIABLE status
        TIMEOUT 120)
    if(NOT status EQUAL 0)
        add_test("${suite_target}.NotListed" "${suite_cmake}" -E false)
        return()
    endif()
    set(suites "")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        # A suite line: "Suite." or "Prefix/Suite/0.  # TypeParam = ..."; its
        # test cases follow indented.
        string(REGEX REPLACE "  #.*$" "" line "${line}")
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
            list(APPEND suites "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    file(WRITE "${suite_list}" "${suites}")
endif()

file(READ "${suite_list}" suites)
foreach(suite IN LISTS suites)
    add_test("${suite}" "${suite_program}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES
        WORKING_DIRECTORY "${suite_directory}"
        LABELS "${suite_labels}"
        ENVIRONMENT "${suite_environment}"
        # The line the test main prints when tests were skipped and none failed.
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] [0-9]+ tests? skipped, none failed")
    if(suite_cost)
        set_tests_properties("${suite}" PROPERTIES COST "${suite_cost}")
    endif()
endforeach()
