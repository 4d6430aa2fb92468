# irdump_compile_as_test(<target>): a test program's own files are compiled
# without optimisation (see irdump_test_program in irdump_module.cmake).
function(irdump_compile_as_test target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# The precompiled headers that every test program takes:
# GoogleTest's. A target of its own with an empty source, compiled as a test
# program is, so that a test can use them. (Optimising, GCC 12 loses the
# system-header mark of precompiled headers and warns about the standard
# library's code inlined into the tests; without optimisation it does not.)
set(test_headers_source ${CMAKE_BINARY_DIR}/test_headers/test_headers.cpp)
file(WRITE ${test_headers_source} "")
add_library(irdump_test_headers OBJECT ${test_headers_source})
target_link_libraries(irdump_test_headers PRIVATE GTest::gtest GTest::gmock)
irdump_compile_as_test(irdump_test_headers)
target_precompile_headers(irdump_test_headers PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
