#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/program_tables.h"
#include "capture/store_duration.h"
#include "support/board_run.h"

// What the measuring firmware sends for `frame` played after `idle`.
std::vector<uint16_t> Measured(const protocol::BoardTarget& target, const std::vector<Nanos>& frame,
                               Nanos idle);

// What irdump makes of one capture (tolerance 6): its tables after the analysis.
std::unique_ptr<analysis::ProgramTables> Analysed(const std::vector<uint16_t>& counts,
                                                  capture::CountCorrection correction);

// Assembles the decoder against the IR_Dump.asm in `folder` into
// decoder.hex, with its label map decoder.map; the HEX file's path, or ""
// after avra's complaint is recorded as a failure.
std::string AssembleDecoder(const protocol::BoardTarget& target,
                            const std::filesystem::path& folder, bool debug);
