# avra prints a line for each #pragma of its chip definitions (m8def.inc,
# m328Pdef.inc) on every run, seven a run, none of them of use to anyone. The
# installed firmware folder carries copies of avra's own definitions without
# those lines, made here, and a chip.inc that includes the copies; without
# avra's files it carries chip.inc as it is.
set(chip_source ${CMAKE_CURRENT_SOURCE_DIR}/chip.inc)
set(quiet_dir ${CMAKE_CURRENT_BINARY_DIR}/installed)
set(installed_chip_files ${chip_source})
if(AVRA_PROGRAM)
  get_filename_component(avra_folder ${AVRA_PROGRAM} DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${chip_source})
  file(READ ${chip_source} chip_text)
  set(quiet_files)
  foreach(definitions m8def m328Pdef)
    find_file(IRDUMP_AVRA_${definitions} ${definitions}.inc
              HINTS ${avra_folder}/../share/avra /usr/share/avra NO_DEFAULT_PATH)
    if(NOT IRDUMP_AVRA_${definitions})
      set(quiet_files)
      break()
    endif()
    file(READ ${IRDUMP_AVRA_${definitions}} text)
    # Each #pragma line goes with the line break before it.
    string(REGEX REPLACE "\n#pragma[^\n]*" "" text "${text}")
    file(WRITE ${quiet_dir}/${definitions}_quiet.inc "${text}")
    string(REPLACE "\"${definitions}.inc\"" "\"${definitions}_quiet.inc\"" chip_text "${chip_text}")
    list(APPEND quiet_files ${quiet_dir}/${definitions}_quiet.inc)
  endforeach()
  if(quiet_files)
    file(WRITE ${quiet_dir}/chip.inc "${chip_text}")
    set(installed_chip_files ${quiet_dir}/chip.inc ${quiet_files})
  endif()
endif()
install(FILES ${installed_chip_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/irdump/firmware)
