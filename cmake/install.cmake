include(GNUInstallDirs)
# The programs a user runs (irsim is built on POSIX systems only). ./run
# builds them all as the target `programs` and reads their names from
# programs.txt of the build folder.
set(programs)
foreach(program irdump irdump-fixtol irsim irinfo irlearn)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()
add_custom_target(programs)
add_dependencies(programs ${programs})
list(JOIN programs "\n" program_lines)
file(WRITE ${CMAKE_BINARY_DIR}/programs.txt "${program_lines}\n")
# Installed programs carry no debug information, whatever the build type.
install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)")
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/irdump.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The desktop entry's icon, the one the Windows programs carry.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/irdump.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures and the key files' format, where the README's links
# find them.
install(FILES ${PROJECT_SOURCE_DIR}/docs/irdump-window.png ${PROJECT_SOURCE_DIR}/docs/irinfo-plot.svg
              ${PROJECT_SOURCE_DIR}/docs/ir_keys_format.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
