#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/standard_options.h"
#include "irinfo/capture.h"

struct IrinfoOptions {
  std::string file;
  CaptureRequest request;
  bool json = false;
  std::optional<formats::CaptureFormat> export_format;
  std::string plot_file;  // not empty: the capture's picture goes there as SVG  // one that
                          // formats::IsWritable names
  std::optional<StandardOption> standard_option;  // set: nothing else is read
  std::string error;                              // empty when the options are good
};

// The arguments after the program name.
IrinfoOptions ParseIrinfoOptions(std::span<const std::string_view> args);

const ProgramHelp& IrinfoHelp();
