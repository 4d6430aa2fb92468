# The measuring board's firmware targets, the one list that the firmware build,
# the simulated board and irsim's options read: name:chip:clock in Hz. The chip
# is avra's definition; simavr names its model the same in lower case.
set(IRDUMP_BOARD_TARGETS
    atmega8-8mhz:ATMEGA8:8000000
    atmega328p-16mhz:ATMEGA328P:16000000
    atmega328p-8mhz:ATMEGA328P:8000000)

# Writes the list as the C++ header protocol/board_targets.h under <dir>.
function(irdump_write_board_targets_header dir)
  set(rows "")
  foreach(target IN LISTS IRDUMP_BOARD_TARGETS)
    string(REPLACE ":" ";" entry ${target})
    list(GET entry 0 name)
    list(GET entry 1 chip)
    list(GET entry 2 clock)
    string(TOLOWER ${chip} mcu)
    string(APPEND rows "    {\"${name}\", \"${mcu}\", ${clock}},\n")
  endforeach()
  list(LENGTH IRDUMP_BOARD_TARGETS IRDUMP_BOARD_TARGET_COUNT)
  set(IRDUMP_BOARD_TARGET_ROWS "${rows}")
  configure_file(${PROJECT_SOURCE_DIR}/protocol/board_targets.h.in ${dir}/protocol/board_targets.h @ONLY)
endfunction()
