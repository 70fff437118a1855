# Script mode, run after a test program links: writes CTEST_FILE with one test
# per suite of TEST_EXECUTABLE (see GTestSuites.cmake).
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()

string(REPLACE "|" ";" properties "${TEST_PROPERTIES}")
set(property_text "")
foreach(word IN LISTS properties)
  string(APPEND property_text " [==[${word}]==]")
endforeach()

# A suite line starts in the first column and ends with "." before any comment:
# "Suite." or "Instance/Suite.  # TypeParam = ...". Case lines are indented.
# Suites named in TEST_ISOLATED_SUITES run one process per case.
string(REPLACE "|" ";" isolated "${TEST_ISOLATED_SUITES}")
# Parameter texts after "#" may hold ";" or brackets, which would split or
# join CMake list items; names never hold them.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(suite "")
macro(add_one name filter)
  string(APPEND content
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
         "${property_text})\n")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" bare_suite "${suite}")
    if(NOT bare_suite IN_LIST isolated)
      add_one("${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND bare_suite IN_LIST isolated)
    add_one("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
