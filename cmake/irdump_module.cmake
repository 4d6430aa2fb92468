# irdump_module(NAME <lib> [LINKS <targets>...])
# Builds every *.cpp of the calling folder (but main.cpp and the files of
# other platforms) into the library <lib>, and every tests/*_test.cpp into a
# test program of its own, so that one unfinished test never blocks another.
# tests/*_bench.cpp become Google Benchmark programs, built but not run.
function(irdump_module)
  cmake_parse_arguments(ARG "" "NAME" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A folder of headers only.
    add_library(${ARG_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} ${scope} ${ARG_LINKS})
  if(NOT IRDUMP_TESTS)
    return()
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  foreach(test ${tests})
    get_filename_component(test_name ${test} NAME_WE)
    add_executable(${test_name} ${test} ${test_support})
    target_link_libraries(${test_name} PRIVATE ${ARG_NAME} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${test_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set_target_properties(${test_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${test_name} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_bench.cpp)
  foreach(bench ${benches})
    get_filename_component(bench_name ${bench} NAME_WE)
    add_executable(${bench_name} ${bench} ${test_support})
    # Test support files may use GoogleTest matchers, so benchmarks link it too.
    target_link_libraries(${bench_name} PRIVATE ${ARG_NAME} GTest::gtest GTest::gmock
                          benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${bench_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set_target_properties(${bench_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()

  # Shell and Python tests that drive the built programs get the build folder.
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.sh
                                      ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.py)
  foreach(script ${scripts})
    get_filename_component(script_name ${script} NAME)
    if(script MATCHES "\\.py$")
      set(runner python3)
    else()
      set(runner bash)
    endif()
    add_test(NAME ${script_name} COMMAND ${runner} ${script} ${CMAKE_BINARY_DIR}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endfunction()

# irdump_probes(LIB <lib>): tests/*_probe.cpp are small programs that the
# script tests drive (a real window, a real terminal); they link <lib>.
function(irdump_probes)
  cmake_parse_arguments(ARG "" "LIB" "" ${ARGN})
  if(NOT IRDUMP_TESTS)
    return()
  endif()
  file(GLOB probes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_probe.cpp)
  foreach(probe ${probes})
    get_filename_component(probe_name ${probe} NAME_WE)
    add_executable(${probe_name} ${probe})
    target_link_libraries(${probe_name} PRIVATE ${ARG_LIB})
    set_target_properties(${probe_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()
endfunction()
