include(${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)

# One library per top-level folder. Sources are globbed so that adding a file
# needs no edit here; CONFIGURE_DEPENDS re-globs at build time. A folder with
# no .cpp yet is a header-only (INTERFACE) library that still carries its floor.
# JSON_PCH: the library's files share the precompiled JSON header (built once,
# by the model library). PCH header: the library precompiles a header of its own.
# Source files are compiled sixteen to a unit (a unity build): a unit parses
# the headers its files share, and compiles the templates they use, once; two
# units of eight joined cost 8-24 % less than apart. Names in a file's
# anonymous namespace must therefore be unique in its library. APART_REGEX:
# files compiled on their own, whose headers' macros (Xlib's None, Status,
# Bool) must not reach the other files of a unit. -DDOVRANE_UNITY_BUILD=OFF
# compiles file by file (build-cost.sh compares the two).
option(DOVRANE_UNITY_BUILD "Compile source files several to a unit" ON)
set(DOVRANE_LIBRARY_UNITY_FILES "16" CACHE STRING "Library source files to a unity unit")
# Test files go thirty-two to a unit: a test file is short beside the headers
# and templates it compiles at -O0, which a unit pays once for all its files;
# two units of sixteen joined cost 14-22 % less than apart.
set(DOVRANE_TEST_UNITY_FILES "32" CACHE STRING "Test files to a unity unit")

# Moves the files of list `sources_var` that match `regex` (when given) into
# list `apart_var`: they are compiled outside the unity units.
function(dovrane_split_apart sources_var apart_var regex)
  set(apart)
  if(regex)
    set(apart ${${sources_var}})
    list(FILTER apart INCLUDE REGEX "${regex}")
    list(FILTER ${sources_var} EXCLUDE REGEX "${regex}")
  endif()
  set(${sources_var} ${${sources_var}} PARENT_SCOPE)
  set(${apart_var} ${apart} PARENT_SCOPE)
endfunction()

# Libraries a tree compiles at -O0: the AddressSanitizer tree names the large
# ones its suites link but do not test (the interface and the notes). -O0
# keeps every check the sanitizer puts in and compiles them a quarter to a
# third faster. The shared JSON header is precompiled optimised, which such a
# library cannot use (GCC drops it), so it precompiles a copy of its own; for
# a small library that copy costs what -O0 saves.
set(DOVRANE_UNOPTIMISED_LIBRARIES "" CACHE STRING "Libraries compiled at -O0")
function(dovrane_unoptimised name json_pch pch)
  target_compile_options(${name} PRIVATE -O0)
  if(json_pch)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/library_pch.h)
  elseif(pch)
    target_precompile_headers(${name} PRIVATE ${pch})
  endif()
endfunction()

function(dovrane_library name)
  cmake_parse_arguments(ARG "JSON_PCH" "EXCLUDE_REGEX;APART_REGEX;PCH" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE_REGEX}")
  endif()
  dovrane_split_apart(sources apart "${ARG_APART_REGEX}")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources OR apart)
    if(sources)
      dovrane_unity_sources(sources ${name} ${sources})
    endif()
    add_library(${name} STATIC ${sources} ${apart} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    if(name IN_LIST DOVRANE_UNOPTIMISED_LIBRARIES)
      dovrane_unoptimised(${name} "${ARG_JSON_PCH}" "${ARG_PCH}")
    elseif(ARG_JSON_PCH)
      dovrane_use_json_pch(${name})
    elseif(ARG_PCH)
      target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# One test program per source folder under tests/; none while the folder is empty.
# ISOLATED_SUITES: suites whose cases run one process each (see GTestSuites.cmake).
# OWN_DISPLAY: the program has cases that draw, so each of its entries runs
# on an X display of its own (tests/support/own_display.sh).
# Test files are compiled DOVRANE_TEST_UNITY_FILES to a unit: each unit pays
# the precompiled header's template instantiations once for all of them. Helpers in a
# test file's anonymous namespace therefore need names unique in its folder;
# NO_UNITY compiles a folder file by file; APART_REGEX compiles the files it
# matches outside the units (those that read Xlib, whose macros must reach no other file).
# IMAGE_LIBRARY_REGEX: the files that call OpenImageIO themselves (to write or
# read their fixtures) make a second program, <folder>_image_library_tests,
# the folder's only one that links the library. The loader binds its symbols
# and those of the hundred-odd libraries it brings at every start, about a
# third of a processor-second, and each suite is a process of its own; the
# product itself loads the library only through its module, on first use.
# IMAGE_LIBRARY_HELPERS_REGEX: helper files that both programs compile.
function(dovrane_test_folder name)
  cmake_parse_arguments(ARG "NO_UNITY;OWN_DISPLAY" "EXCLUDE_REGEX;APART_REGEX;IMAGE_LIBRARY_REGEX;IMAGE_LIBRARY_HELPERS_REGEX"
                        "DEPENDS;ISOLATED_SUITES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE_REGEX}")
  endif()
  if(ARG_IMAGE_LIBRARY_REGEX)
    set(image_sources ${sources})
    set(image_regex "${ARG_IMAGE_LIBRARY_REGEX}")
    if(ARG_IMAGE_LIBRARY_HELPERS_REGEX)
      string(APPEND image_regex "|${ARG_IMAGE_LIBRARY_HELPERS_REGEX}")
    endif()
    list(FILTER image_sources INCLUDE REGEX "${image_regex}")
    list(FILTER sources EXCLUDE REGEX "${ARG_IMAGE_LIBRARY_REGEX}")
    string(REGEX REPLACE "_tests$" "" folder_name "${name}")
    dovrane_test_program(${folder_name}_image_library_tests "${image_sources}" ${ARGN} LINK_IMAGE_LIBRARY)
  endif()
  dovrane_test_program(${name} "${sources}" ${ARGN})
endfunction()

# One test program of `sources` (none when empty), with dovrane_test_folder's
# options; LINK_IMAGE_LIBRARY links OpenImageIO too.
function(dovrane_test_program name sources)
  cmake_parse_arguments(ARG "NO_UNITY;OWN_DISPLAY;LINK_IMAGE_LIBRARY"
                        "EXCLUDE_REGEX;APART_REGEX;IMAGE_LIBRARY_REGEX;IMAGE_LIBRARY_HELPERS_REGEX"
                        "DEPENDS;ISOLATED_SUITES" ${ARGN})
  if(NOT sources)
    return()
  endif()
  dovrane_split_apart(sources apart "${ARG_APART_REGEX}")
  if(NOT ARG_NO_UNITY AND sources)
    set(DOVRANE_UNITY_FILES ${DOVRANE_TEST_UNITY_FILES})
    dovrane_unity_sources(sources ${name} ${sources})
  endif()
  add_executable(${name} ${sources} ${apart})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_support test_main GTest::gtest GTest::gmock)
  if(ARG_LINK_IMAGE_LIBRARY)
    target_link_libraries(${name} PRIVATE OpenImageIO::OpenImageIO)
  endif()
  dovrane_test_compile_options(${name})
  # The image library's module, which the programs load from the build.
  add_dependencies(${name} dovrane_images)
  set(own_display)
  if(ARG_OWN_DISPLAY)
    set(own_display OWN_DISPLAY)
  endif()
  dovrane_add_suite_tests(${name} ${own_display} PROPERTIES TIMEOUT 900 ISOLATED_SUITES ${ARG_ISOLATED_SUITES})
endfunction()

# Writes the unity units of target `name` (DOVRANE_LIBRARY_UNITY_FILES source
# files each, or DOVRANE_UNITY_FILES when the caller sets it) into its
# build folder and returns their paths in `out`. The units include the files by
# their path in the checkout, so a unit reads the same in every clone and
# ccache finds it again; CMake's own units name each file by its absolute path.
function(dovrane_unity_units out name)
  set(size ${DOVRANE_LIBRARY_UNITY_FILES})
  if(DOVRANE_UNITY_FILES)
    set(size ${DOVRANE_UNITY_FILES})
  endif()
  set(units)
  list(LENGTH ARGN count)
  math(EXPR last "${count} - 1")
  foreach(first RANGE 0 ${last} ${size})
    list(SUBLIST ARGN ${first} ${size} members)
    set(text "")
    foreach(source IN LISTS members)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    list(LENGTH units index)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/unit_${index}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "// Generated by CMake: one unity unit of ${name}.\n${text}" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# The sources to give target `name` in place of `sources`: its unity units,
# or the files themselves when unity builds are off. The files stay ordinary
# sources for any other target that compiles them on its own.
function(dovrane_unity_sources out name)
  if(NOT DOVRANE_UNITY_BUILD)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  dovrane_unity_units(units ${name} ${ARGN})
  # A unit includes its files, so GCC takes each for a header and warns about
  # classes of the file that hold types of its anonymous namespace; within one
  # unit that is as sound as it was within one file.
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  set(${out} ${units} PARENT_SCOPE)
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
# test_support, whose flags they share), and -O0: a test file's own code is
# assertions and set-up, which run no faster for optimising, and a test unit
# compiles in a fifth less time than at -O1 (a third less than at -O2). The
# code under test keeps the product's flags.
set(DOVRANE_TEST_OPTIMIZATION "-O0" CACHE STRING "Optimization of the test files")
function(dovrane_test_compile_options name)
  target_compile_options(${name} PRIVATE ${DOVRANE_TEST_OPTIMIZATION} -Winvalid-pch)
  dovrane_shared_pch(${name} test_support ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
endfunction()
