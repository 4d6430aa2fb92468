# Fuzz targets: files named *_fuzz.cpp that define LLVMFuzzerTestOneInput.
# They are built only in a build configured with clang and -DIRDUMP_FUZZ=ON,
# where every library is compiled with libFuzzer's coverage hooks,
# AddressSanitizer and UndefinedBehaviorSanitizer. Each target is also a
# test (label "fuzz") that runs it for IRDUMP_FUZZ_SECONDS from a fixed seed,
# starting from the inputs in tests/<target>_seeds/ when that folder exists.
# scripts/fuzz.sh runs them for longer.

option(IRDUMP_FUZZ "Build the fuzz targets (needs clang with libFuzzer)" OFF)
set(IRDUMP_FUZZ_SECONDS 10 CACHE STRING "How long each fuzz test runs")

if(IRDUMP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "IRDUMP_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(irdump_fuzz_targets)
endif()

# irdump_fuzz_target(<source> LINKS <targets>...)
# Builds <source> into the fuzz program build/fuzz/<name> and registers its
# bounded run as a test. Does nothing outside a fuzz build.
function(irdump_fuzz_target source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT IRDUMP_FUZZ)
    return()
  endif()
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(folder ${source} DIRECTORY)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(irdump_fuzz_targets ${name})
  set(seeds ${folder}/${name}_seeds)
  if(NOT IS_DIRECTORY ${seeds})
    set(seeds "")
  endif()
  add_test(NAME ${name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run_fuzz_target.sh $<TARGET_FILE:${name}>
                   ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus ${IRDUMP_FUZZ_SECONDS} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
