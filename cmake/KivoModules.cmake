# kivo_module(<name> [DEPS targets...] [QT components...])
# One static library per subsystem folder; every .cpp of the folder belongs to it.
function(kivo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(kivo_${name} STATIC ${sources})
  target_include_directories(kivo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kivo_${name} PUBLIC ${ARG_DEPS})
  set_target_properties(kivo_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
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
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
