# Layering: every subsystem folder src/<folder> is one module, and a module sees only its own headers and
# those of the modules it links. Each module publishes its headers through an include folder of its own in
# the build tree (build/include/<id>/<folder>/*.h, links to the headers of src/<folder>), never all of
# src/, so "#include "transfer/TransferController.h"" in codeplug/ fails to compile: codeplug does not link
# kivo_transfer. DEPS names only modules below the module in ARCHITECTURE.md's diagram (and the Qt and
# system libraries it needs); what they link comes with them. To add a module:
#   src/<folder>/CMakeLists.txt      kivo_module(<name> DEPS kivo_transfer ... Qt6::Widgets)
#   a front end (an executable)      kivo_program(<target> DEPS ...) in its folder
#   a module inside another's folder (say src/reports/viewer): add_subdirectory(viewer) from the outer
#   folder's CMakeLists.txt; its headers are spelt "reports/viewer/X.h" and only its own target shows them.
# Keep includes spelt "<folder>/Header.h". kivo_layering_probe() below keeps a wrong include failing.

# Gives target the include folder of the headers in its own source folder.
function(kivo_headers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" id "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${id})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# kivo_module(<name> [DEPS targets...])
# One static library kivo_<name> per subsystem folder; every .cpp of the folder belongs to it.
function(kivo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(kivo_${name} STATIC ${sources})
  kivo_headers(kivo_${name})
  target_link_libraries(kivo_${name} PUBLIC ${ARG_DEPS})
  set_target_properties(kivo_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# kivo_program(<target> [DEPS targets...])
# A front end: an executable of every .cpp of its folder, under the same include rule.
function(kivo_program target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${sources})
  kivo_headers(${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

# kivo_layering_probe(<module> <header>)
# A test that passes while a source of kivo_<module> cannot include <header> ("transfer/TransferController.h",
# "QWidget"): it compiles a one-line probe with the module's flags.
function(kivo_layering_probe module header)
  string(MAKE_C_IDENTIFIER "${module}_${header}" id)
  set(probe ${CMAKE_BINARY_DIR}/layering/${id}.cpp)
  file(GENERATE OUTPUT ${probe} CONTENT "#include \"${header}\"\n")
  add_library(layering_${id} OBJECT EXCLUDE_FROM_ALL ${probe})
  target_link_libraries(layering_${id} PRIVATE kivo_${module})
  set_target_properties(layering_${id} PROPERTIES AUTOMOC OFF)
  kivo_add_test(NAME layering.${module}.cannot_include.${header}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layering_${id})
  string(REPLACE "." "\\." pattern "${header}")
  # Passes only on the missing header itself, not on any other failure; one build at a time in the tree.
  set_tests_properties(layering.${module}.cannot_include.${header} PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}: No such file or directory" RESOURCE_LOCK kivo_build_tree)
endfunction()

# kivo_test(<name> [DEPS targets...] [HELPERS sources...])
# One GoogleTest executable per tests/ folder; every .cpp of the folder belongs to it.
# HELPERS are the folder's sources that other test folders use too (a rig, a testbed): they become the
# library kivo_<name>_testkit, which the folder's test links and others may link as well.
function(kivo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;HELPERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(testkit)
  if(ARG_HELPERS)
    list(TRANSFORM ARG_HELPERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${ARG_HELPERS})
    set(testkit kivo_${name}_testkit)
    add_library(${testkit} STATIC ${ARG_HELPERS})
    target_include_directories(${testkit} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${testkit} PUBLIC ${ARG_DEPS} kivo_testsupport GTest::gtest GTest::gmock)
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${testkit} ${ARG_DEPS} kivo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Listing and running each test go through the isolation launcher (see kivo_add_test).
  set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR "${KIVO_TEST_LAUNCHER}")
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
               FIXTURES_REQUIRED kivo_whole_run)
endfunction()

# Every test runs through tests/support/isolated-test.sh: its own home, XDG folders, temporary folder
# and IPC prefix, removed when it ends. The test isolation.EveryTestRunsIsolated fails on a test that
# does not (a plain add_test()).
set(KIVO_TEST_LAUNCHER bash ${CMAKE_CURRENT_LIST_DIR}/../tests/support/isolated-test.sh)

# kivo_add_test(NAME <name> COMMAND <command> [args...] [WORKING_DIRECTORY <dir>])
# add_test() for a test that is not a GoogleTest executable (a script, a build), run isolated and
# within the whole-run check of the home and the lock folder.
function(kivo_add_test)
  cmake_parse_arguments(ARG "" "NAME;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  set(where)
  if(ARG_WORKING_DIRECTORY)
    set(where WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${KIVO_TEST_LAUNCHER} ${ARG_COMMAND} ${where})
  set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED kivo_whole_run)
endfunction()

# kivo_fuzz(<name> <source> [DEPS targets...])
# One libFuzzer executable (fuzz_<name>) per harness source; the fuzz build instruments its DEPS too.
function(kivo_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
