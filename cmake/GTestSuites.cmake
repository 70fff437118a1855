# One CTest test per GoogleTest suite.
#
# A test program that links OpenImageIO for its fixtures starts in about half
# a second (it and FFmpeg bring some two hundred shared libraries whose
# symbols the loader binds), so one process per case spent most of the suite's
# time starting processes. One
# process per suite keeps failures named by suite and cases as independent as
# their fixtures make them.
#
# dovrane_add_suite_tests(target [PROPERTIES name value ...]
#                         [ISOLATED_SUITES suite ...] [SLOW_SUITES suite ...]
#                         [SCREEN_SIZE_SUITES suite ...]
#                         [SPLIT_PARAMETERS] [OWN_DISPLAY] [PLAYER_PROCESSORS n]) lists
# the program's suites after each link and registers them for ctest. Isolated
# suites (those whose cases set process-wide state once, as the start-up does)
# run one process per case; SPLIT_PARAMETERS runs each value of a
# parameterized suite in a process of its own; OWN_DISPLAY runs each entry
# through tests/support/own_display.sh, on an X display of its own. Slow
# suites (those that run for minutes) get the label "slow" beside the
# program's labels; scripts/test.sh leaves them out unless DOVRANE_SLOW_TESTS=1.
# When included, a slow entry starts first (its COST), beside the others.
# Screen-size suites (those whose windows and panels are laid out by the
# screen's size) run a second time on a 1920x1080 display
# (DOVRANE_SCREEN_SIZE, see tests/support/own_display.sh), as "<entry>@1920x1080"
# with the label "screen_size" beside the program's labels.
# PLAYER_PROCESSORS n: each entry runs a player drawing with software OpenGL
# on the drawing thread own_display.sh gives it, beside its loop and its
# decoders, so it keeps about n processors busy. An entry
# asks ctest for half the processors ctest finds (`nproc` when ctest reads its
# tests, so `taskset` counts), at least one and at most n: two entries run
# side by side on two or four cores, and n-sized ones on a large machine.
# An entry whose cases all skipped is reported as skipped (the test main's
# status 77, see support/test_main.cpp).
function(dovrane_add_suite_tests target)
  cmake_parse_arguments(ARG "SPLIT_PARAMETERS;OWN_DISPLAY" "PLAYER_PROCESSORS" "PROPERTIES;ISOLATED_SUITES;SLOW_SUITES;SCREEN_SIZE_SUITES"
                        ${ARGN})
  # Every entry reports the processor-seconds it used, and fails when its
  # program ended before its cases had all run (see the launchers).
  set(launcher "${PROJECT_SOURCE_DIR}/tests/support/processor_time.sh")
  if(ARG_OWN_DISPLAY)
    set(launcher "${PROJECT_SOURCE_DIR}/tests/support/own_display.sh")
  endif()
  list(APPEND ARG_PROPERTIES SKIP_RETURN_CODE 77)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  string(REPLACE ";" "|" properties "${ARG_PROPERTIES}")
  string(REPLACE ";" "|" isolated "${ARG_ISOLATED_SUITES}")
  string(REPLACE ";" "|" slow "${ARG_SLOW_SUITES}")
  string(REPLACE ";" "|" screen_size "${ARG_SCREEN_SIZE_SUITES}")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "TEST_PROPERTIES=${properties}"
            -D "TEST_ISOLATED_SUITES=${isolated}" -D "TEST_SLOW_SUITES=${slow}" -D "TEST_SCREEN_SIZE_SUITES=${screen_size}" -D "TEST_SPLIT_PARAMETERS=${ARG_SPLIT_PARAMETERS}"
            -D "TEST_LAUNCHER=${launcher}" -D "TEST_PLAYER_PROCESSORS=${ARG_PLAYER_PROCESSORS}"
            -D "CTEST_FILE=${ctest_file}" -P "${PROJECT_SOURCE_DIR}/cmake/GTestSuitesList.cmake"
    VERBATIM)
  set(weigh "")
  if(ARG_PLAYER_PROCESSORS)
    string(CONCAT weigh "execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE)\n"
              "if(NOT processors MATCHES \"^[0-9]+$\")\n  set(processors 2)\nendif()\n"
              "math(EXPR dovrane_player_processors \"\${processors} / 2\")\n"
              "if(dovrane_player_processors LESS 1)\n  set(dovrane_player_processors 1)\n"
              "elseif(dovrane_player_processors GREATER ${ARG_PLAYER_PROCESSORS})\n"
              "  set(dovrane_player_processors ${ARG_PLAYER_PROCESSORS})\nendif()\n")
  endif()
  file(WRITE "${include_file}" "${weigh}if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
                               "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
