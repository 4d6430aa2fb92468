# Fuzz targets: files named *_fuzz.cpp that define LLVMFuzzerTestOneInput.
# They are built only in a build configured with clang and -DIRDUMP_FUZZ=ON,
# where every library is compiled with libFuzzer's coverage hooks,
# AddressSanitizer and UndefinedBehaviorSanitizer. Each target is also a
# test (label "fuzz") that runs it for IRDUMP_FUZZ_SECONDS from a fixed seed,
# starting from the inputs in tests/<target>_seeds/ when that folder exists.
# scripts/fuzz.sh runs them for longer.
#
# Every other build with tests compiles each target too, with a plain driver
# (tests/support/fuzz_inputs_main.cpp) instead of libFuzzer, and runs it once
# over its seeds and a few built-in inputs as the test <target>_inputs: a
# target that no longer compiles or fails its own checks shows at once.
# The targets use FuzzedDataProvider.h, a header of clang's own.

option(IRDUMP_FUZZ "Build the fuzz targets (needs clang with libFuzzer)" OFF)
set(IRDUMP_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz test runs, in seconds")

if(IRDUMP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "IRDUMP_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(irdump_fuzz_targets)
else()
  find_program(IRDUMP_CLANG clang++)
  if(IRDUMP_CLANG)
    execute_process(COMMAND ${IRDUMP_CLANG} -print-resource-dir
                    OUTPUT_VARIABLE clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(provider ${clang_resources}/include/fuzzer/FuzzedDataProvider.h)
  endif()
  # Only this header: clang's folder has its own forms of the C headers too.
  if(IRDUMP_CLANG AND EXISTS ${provider})
    set(IRDUMP_FUZZED_DATA_PROVIDER ${CMAKE_BINARY_DIR}/fuzz_include)
    configure_file(${provider} ${IRDUMP_FUZZED_DATA_PROVIDER}/fuzzer/FuzzedDataProvider.h COPYONLY)
  endif()
endif()

# The seeds of <source> in <var>, or nothing when it has none.
function(irdump_fuzz_seeds var source)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(folder ${source} DIRECTORY)
  set(seeds ${folder}/${name}_seeds)
  if(NOT IS_DIRECTORY ${seeds})
    set(seeds "")
  endif()
  set(${var} ${seeds} PARENT_SCOPE)
endfunction()

# <source> with the plain driver, run once over its inputs.
function(irdump_fuzz_inputs_test source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT IRDUMP_TESTS OR NOT IRDUMP_FUZZED_DATA_PROVIDER)
    return()
  endif()
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name}_inputs ${source} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_inputs_main.cpp)
  target_link_libraries(${name}_inputs PRIVATE ${ARG_LINKS})
  target_include_directories(${name}_inputs SYSTEM PRIVATE ${IRDUMP_FUZZED_DATA_PROVIDER})
  set_target_properties(${name}_inputs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  irdump_fuzz_seeds(seeds ${source})
  add_test(NAME ${name}_inputs COMMAND ${name}_inputs ${seeds})
endfunction()

# irdump_fuzz_target(<source> LINKS <targets>...)
# Builds <source> into the fuzz program build/fuzz/<name> and registers its
# bounded run as a test. Outside a fuzz build: the <name>_inputs test.
function(irdump_fuzz_target source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT IRDUMP_FUZZ)
    irdump_fuzz_inputs_test(${source} LINKS ${ARG_LINKS})
    return()
  endif()
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(irdump_fuzz_targets ${name})
  irdump_fuzz_seeds(seeds ${source})
  add_test(NAME ${name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run_fuzz_target.sh $<TARGET_FILE:${name}>
                   ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus ${IRDUMP_FUZZ_SECONDS} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
