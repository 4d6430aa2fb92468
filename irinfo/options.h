#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "irinfo/capture.h"
#include "irinfo/exports.h"

struct IrinfoOptions {
  std::string file;
  CaptureRequest request;
  bool json = false;
  std::optional<ExportFormat> export_format;
  bool help = false;
  std::string error;  // empty when the options are good
};

// The arguments after the program name.
IrinfoOptions ParseIrinfoOptions(std::span<const std::string_view> args);

std::string_view IrinfoHelpText();
