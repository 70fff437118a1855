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

# Suites named in TEST_SLOW_SUITES add the label "slow" to the labels given.
string(REPLACE "|" ";" slow "${TEST_SLOW_SUITES}")
set(slow_labels "slow")
set(given_labels "")
list(FIND properties LABELS labels_at)
if(labels_at GREATER -1)
  math(EXPR labels_at "${labels_at} + 1")
  list(GET properties ${labels_at} given_labels)
  set(slow_labels "${given_labels};slow")
endif()

# Suites named in TEST_SCREEN_SIZE_SUITES run again on the larger screen, with
# the label "screen_size" beside the labels given.
string(REPLACE "|" ";" screen_size "${TEST_SCREEN_SIZE_SUITES}")
set(larger_screen "1920x1080")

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
# TEST_LAUNCHER, when given, runs in front of the program (own_display.sh).
set(launcher_text "")
if(TEST_LAUNCHER)
  set(launcher_text "[==[${TEST_LAUNCHER}]==] ")
endif()
macro(add_one name filter)
  add_entry("${name}" "${filter}")
  if(bare_suite IN_LIST screen_size)
    add_entry("${name}@${larger_screen}" "${filter}")
    string(APPEND content
           "set_tests_properties([==[${name}@${larger_screen}]==] PROPERTIES LABELS [==[${given_labels};screen_size]==]"
           " ENVIRONMENT_MODIFICATION [==[DOVRANE_SCREEN_SIZE=set:${larger_screen}]==])\n")
  endif()
endmacro()
macro(add_entry name filter)
  string(APPEND content
         "add_test([==[${name}]==] ${launcher_text}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
         "${property_text})\n")
  if(TEST_PLAYER_PROCESSORS)
    # Set by the file that includes this one, when ctest reads it.
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES PROCESSORS \${dovrane_player_processors})\n")
  endif()
  if(bare_suite IN_LIST slow)
    # A high cost starts a slow entry first, so the others run beside it
    # rather than after it.
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${slow_labels}]==] COST 1000)\n")
  endif()
endmacro()
# With TEST_SPLIT_PARAMETERS, a value-parameterized suite ("Instance/Suite.",
# cases "Case/value") runs one process per value, so a suite that starts a
# player for each of several values stays as short as one value's road.
set(values "")
macro(flush_suite)
  if(NOT suite STREQUAL "" AND NOT bare_suite IN_LIST isolated)
    if(TEST_SPLIT_PARAMETERS AND suite MATCHES "/" AND values)
      foreach(value IN LISTS values)
        add_one("${suite}/${value}" "${suite}.*/${value}")
      endforeach()
    else()
      add_one("${suite}" "${suite}.*")
    endif()
  endif()
  set(values "")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(next_suite "${CMAKE_MATCH_1}")
    flush_suite()
    set(suite "${next_suite}")
    string(REGEX REPLACE "^.*/" "" bare_suite "${suite}")
  elseif(line MATCHES "^  ([^ ]+)")
    set(case_name "${CMAKE_MATCH_1}")
    if(bare_suite IN_LIST isolated)
      add_one("${suite}.${case_name}" "${suite}.${case_name}")
    elseif(case_name MATCHES "/([^/]+)$")
      list(APPEND values "${CMAKE_MATCH_1}")
      list(REMOVE_DUPLICATES values)
    endif()
  endif()
endforeach()
flush_suite()
file(WRITE "${CTEST_FILE}" "${content}")
