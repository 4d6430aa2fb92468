# The Windows programs' icon, manifest (aware of the display's scale) and
# version information (a resource compiled by windres), and the release zip that `cpack -G ZIP` (or the target
# `package`) makes of them: every Windows program, the firmware's HEX files,
# the README with its pictures and the LICENSE, in one folder.
enable_language(RC)

set(windows_programs
    "irdump|Records an infrared remote control's timing and writes an AVR table"
    "irdump-fixtol|irdump with the fixed tolerance of its earlier form"
    "irinfo|Tells what a capture of an infrared remote control is"
    "irlearn|Learns the keys of an infrared remote control")
foreach(entry IN LISTS windows_programs)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 PROGRAM)
  list(GET entry 1 DESCRIPTION)
  if(NOT TARGET ${PROGRAM})
    continue()
  endif()
  set(ICON ${PROJECT_SOURCE_DIR}/packaging/irdump.ico)
  set(MANIFEST ${PROJECT_SOURCE_DIR}/packaging/irdump.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/program.rc.in
                 ${CMAKE_BINARY_DIR}/packaging/${PROGRAM}.rc @ONLY)
  target_sources(${PROGRAM} PRIVATE ${CMAKE_BINARY_DIR}/packaging/${PROGRAM}.rc)
  install(TARGETS ${PROGRAM} RUNTIME DESTINATION . COMPONENT windows_zip)
endforeach()

# The firmware of each board, as the firmware folder assembles it.
if(AVRA_PROGRAM)
  foreach(target IN LISTS IRDUMP_BOARD_TARGETS)
    string(REPLACE ":" ";" entry ${target})
    list(GET entry 0 name)
    install(FILES ${CMAKE_BINARY_DIR}/firmware/measure-${name}.hex DESTINATION firmware
            COMPONENT windows_zip)
  endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
        COMPONENT windows_zip)
# The README's pictures, where the README's links find them.
install(FILES ${PROJECT_SOURCE_DIR}/docs/irdump-window.png ${PROJECT_SOURCE_DIR}/docs/irinfo-plot.svg
        DESTINATION docs COMPONENT windows_zip)

# One folder irdump-<version>-windows-x64 in the zip, holding the zip's
# component alone (the other install rules are for Linux's layout).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME irdump)
set(CPACK_PACKAGE_FILE_NAME irdump-${PROJECT_VERSION}-windows-x64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows_zip)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
