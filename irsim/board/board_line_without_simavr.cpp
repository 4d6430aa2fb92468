/*
 * Refuses every board name with null and one fixed error.
 */
#include "irsim/board/board_line.h"

Simulator::Line BoardLine(const std::string&, std::string& error) {
  error = "--board needs an irsim built with libsimavr (Debian's libsimavr-dev)";
  return nullptr;
}
