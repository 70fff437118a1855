include(${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)

# One library per top-level folder. Sources are globbed so that adding a file
# needs no edit here; CONFIGURE_DEPENDS re-globs at build time. A folder with
# no .cpp yet is a header-only (INTERFACE) library that still carries its floor.
# JSON_PCH: the library's files share the precompiled JSON header (built once,
# by the model library).
function(dovrane_library name)
  cmake_parse_arguments(ARG "JSON_PCH" "EXCLUDE_REGEX" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE_REGEX}")
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    if(ARG_JSON_PCH)
      dovrane_use_json_pch(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# One test program per source folder under tests/; none while the folder is empty.
# ISOLATED_SUITES: suites whose cases run one process each (see GTestSuites.cmake).
# Test files are compiled eight to a unit: each unit pays the precompiled
# header's template instantiations once instead of eight times. Helpers in a
# test file's anonymous namespace therefore need names unique in its folder;
# NO_UNITY compiles a folder file by file; -DDOVRANE_TEST_UNITY=OFF, every
# folder (build-cost.sh compares the two).
option(DOVRANE_TEST_UNITY "Compile test files eight to a unit" ON)
function(dovrane_test_folder name)
  cmake_parse_arguments(ARG "NO_UNITY" "EXCLUDE_REGEX" "DEPENDS;ISOLATED_SUITES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE_REGEX}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(DOVRANE_TEST_UNITY AND NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  dovrane_test_compile_options(${name})
  dovrane_add_suite_tests(${name} PROPERTIES TIMEOUT 900 ISOLATED_SUITES ${ARG_ISOLATED_SUITES})
endfunction()

# One precompiled header made by `owner` and reused by `name`, whose compile
# flags must match the owner's (GCC drops a header that does not fit, and
# -Winvalid-pch says so).
function(dovrane_shared_pch name owner header)
  if(name STREQUAL owner)
    target_precompile_headers(${name} PRIVATE ${header})
  else()
    target_precompile_headers(${name} REUSE_FROM ${owner})
  endif()
endfunction()

function(dovrane_use_json_pch name)
  dovrane_shared_pch(${name} model ${PROJECT_SOURCE_DIR}/cmake/pch/library_pch.h)
endfunction()

# Test files: one precompiled header for every test program (made by
# test_support, whose flags they share), and -O1: assertions gain nothing from
# -O2, which costs a third more compile time.
set(DOVRANE_TEST_OPTIMIZATION "-O1" CACHE STRING "Optimization of the test files")
function(dovrane_test_compile_options name)
  target_compile_options(${name} PRIVATE ${DOVRANE_TEST_OPTIMIZATION} -Winvalid-pch)
  dovrane_shared_pch(${name} test_support ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
endfunction()
