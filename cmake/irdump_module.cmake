# How the build reads the tree: every folder is one small library, built by
# irdump_module() from the files the folder holds, and what a file is (a
# source, a test, a benchmark, a probe, a script test) and for which system
# (_posix, _linux, _windows, _sdl) follows from its name alone. CONTRIBUTING.md lists
# the names.

# Linux-only files (Linux's own signals, /proc) are for a Linux build alone.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(IRDUMP_LINUX ON)
else()
  set(IRDUMP_LINUX OFF)
endif()

# Drops from the list <var> the files that are not for this build.
function(irdump_platform_files var)
  # The kind of file that may follow the platform word, and the extension.
  set(kind "(_(test|bench|probe|fuzz))?\\.[a-z]+$")
  set(kept)
  foreach(file ${${var}})
    get_filename_component(name ${file} NAME)
    if(name MATCHES "_posix${kind}" OR name MATCHES "\\.sh$")
      set(wanted ${UNIX})
    elseif(name MATCHES "_linux${kind}")
      set(wanted ${IRDUMP_LINUX})
    elseif(name MATCHES "_windows${kind}")
      set(wanted ${WIN32})
    elseif(name MATCHES "_sdl${kind}")
      set(wanted ${IRDUMP_SDL})
    else()
      set(wanted ON)
    endif()
    if(wanted)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The files of the calling folder that match the glob patterns and are for
# this build, in <var>.
function(irdump_glob var)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(GLOB files CONFIGURE_DEPENDS ${ARGN})
  irdump_platform_files(files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# irdump_script_tests(<files>...): each Python or shell script becomes a test
# that gets the build folder as its argument. Python tests import what they
# share from the package tests/support/irdump_testing/.
function(irdump_script_tests)
  foreach(script ${ARGN})
    get_filename_component(script_name ${script} NAME)
    if(script MATCHES "\\.py$")
      set(runner python3)
    else()
      set(runner bash)
    endif()
    add_test(NAME ${script_name} COMMAND ${runner} ${script} ${CMAKE_BINARY_DIR}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${script_name} PROPERTIES
                         ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support")
  endforeach()
endfunction()

# irdump_test_program(<name> <sources>... LINKS <targets>...): a test
# program of the calling folder, built into tests/ with GoogleTest.
# Tests are compiled without optimisation: what they test, the libraries,
# keeps the build's, and most of the build's time would otherwise go into
# optimising the test files themselves. The headers every test file
# includes, GoogleTest's, are parsed once for all of them
# (irdump_test_headers.cmake).
function(irdump_test_program name)
  irdump_test_support_program(${name} ${CMAKE_BINARY_DIR}/tests ${ARGN})
  irdump_compile_as_test(${name})
  target_precompile_headers(${name} REUSE_FROM irdump_test_headers)
endfunction()

# irdump_bench_program(<name> <sources>... LINKS <targets>...): a benchmark
# or a program of figures, built into bench/ with the build's optimisation.
function(irdump_bench_program name)
  irdump_test_support_program(${name} ${CMAKE_BINARY_DIR}/bench ${ARGN})
endfunction()

# irdump_probe_program(<name> <sources>... LINKS <targets>...): a probe, a
# small program that a script test or a measuring script drives, built into
# tests/ with the build's optimisation, as the measuring scripts take some
# probes for the floor of a figure.
function(irdump_probe_program name)
  irdump_test_support_program(${name} ${CMAKE_BINARY_DIR}/tests ${ARGN})
endfunction()

# irdump_test_support_program(<name> <folder> <sources>... LINKS <targets>...):
# a program of the calling folder's tests/, built into <folder>. Test support
# files may use GoogleTest's matchers, so every such program links GoogleTest.
function(irdump_test_support_program name folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

# irdump_module(NAME <lib> [LINKS <targets>...])
# Builds the calling folder's library <lib> and its tests, benchmarks and
# probes, as the names of the files say (see the top of this file). Each test
# is a program of its own, so that one unfinished test never blocks another.
function(irdump_module)
  cmake_parse_arguments(ARG "" "NAME" "LINKS" ${ARGN})
  irdump_glob(sources *.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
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
  # Fuzz targets are built in a fuzz build only (cmake/irdump_fuzz.cmake).
  irdump_glob(fuzz_targets tests/*_fuzz.cpp)
  foreach(fuzz_target ${fuzz_targets})
    irdump_fuzz_target(${fuzz_target} LINKS ${ARG_NAME})
  endforeach()
  if(NOT IRDUMP_TESTS)
    return()
  endif()

  # The folder's test support is compiled once, with the build's
  # optimisation, and linked into each of its test programs, benchmarks and
  # probes.
  irdump_glob(test_support tests/support/*.cpp)
  set(support)
  if(test_support)
    set(support ${ARG_NAME}_test_support)
    add_library(${support} OBJECT ${test_support})
    target_link_libraries(${support} PUBLIC ${ARG_NAME} GTest::gtest GTest::gmock)
    target_include_directories(${support} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()

  irdump_glob(tests tests/*_test.cpp)
  foreach(test ${tests})
    get_filename_component(test_name ${test} NAME_WE)
    irdump_test_program(${test_name} ${test} LINKS ${ARG_NAME} ${support} GTest::gtest_main)
    gtest_discover_tests(${test_name} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()

  if(IRDUMP_BENCHMARKS)
    irdump_glob(benches tests/*_bench.cpp)
    foreach(bench ${benches})
      get_filename_component(bench_name ${bench} NAME_WE)
      irdump_bench_program(${bench_name} ${bench} LINKS ${ARG_NAME} ${support}
                           benchmark::benchmark benchmark::benchmark_main)
    endforeach()
  endif()

  irdump_glob(probes tests/*_probe.cpp)
  foreach(probe ${probes})
    get_filename_component(probe_name ${probe} NAME_WE)
    irdump_probe_program(${probe_name} ${probe} LINKS ${ARG_NAME} ${support})
  endforeach()

  irdump_glob(scripts tests/*_test.py tests/*_test.sh)
  irdump_script_tests(${scripts})
endfunction()
