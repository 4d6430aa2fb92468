# The Windows programs, cross-built with mingw-w64 from the same sources into
# windows/ of this build, for the tests that run them under wine, and their
# release zip. They are built again with every build of this one.
include(ExternalProject)
ExternalProject_Add(windows_programs
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=Release -DIRDUMP_WERROR=${IRDUMP_WERROR}
             -DIRDUMP_WINDOW_PROBE=ON -DIRDUMP_WINE_PROBES=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
# The release zip of the programs, as a user gets it.
ExternalProject_Add_Step(windows_programs zip
  COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/windows
  DEPENDEES build
  ALWAYS ON)
