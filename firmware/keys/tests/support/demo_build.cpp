/*
 * Builds the key decoder's demo firmware by running the assembler or the C tools in a shell.
 * BuildDemo writes the key files into the caller's folder, picks the command line for the language
 * and runs it from inside that folder, so the relative output names land there. Failed steps are
 * recorded through gtest, not thrown.
 */
#include "support/demo_build.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "keys/keys_files.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "keys_decoder_XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` then holds the
  // real path.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal there, where the other would throw
  // out of a destructor.
  fs::remove_all(path_, ignored);
}

int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  // A line longer than 511 characters comes in several pieces, which the appending joins again.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // This is a wait status, not an exit code: a command that exits with 1 gives 256 on Linux.
  // Compare it with 0 only.
  return pclose(pipe);
}

namespace {

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string AssemblerCommand(const protocol::BoardTarget& target) {
  const fs::path sources = KEYS_DECODER_SOURCE_DIR;
  std::ostringstream command;
  command << Quoted(KEYS_AVRA) << " -I " << Quoted(sources) << " -I "
          << Quoted(sources.parent_path()) << " -D "
          << (target.mcu == "atmega8" ? "ATMEGA8" : "ATMEGA328P")
          << " -D F_CPU=" << target.frequency
          << " -o demo.hex -e demo.eep.hex -d demo.obj -m demo.map -l demo.lst "
          << Quoted(sources / "keys_demo.asm");
  return command.str();
}

std::string CCommand(const protocol::BoardTarget& target) {
  const fs::path sources = KEYS_DECODER_SOURCE_DIR;
  std::ostringstream command;
  // With -Werror a mere warning in the decoder or in the generated header fails the build.
  command << Quoted(KEYS_AVR_GCC)
          << " -std=c99 -Wall -Wextra -pedantic -Werror -Os -mmcu=" << target.mcu
          << " -DF_CPU=" << target.frequency << "UL -I . -I " << Quoted(sources) << " "
          << Quoted(sources / "ir_decoder.c") << " " << Quoted(sources / "keys_demo.c")
          << " -o demo.elf && " << Quoted(KEYS_AVR_OBJCOPY)
          << " -O ihex -R .eeprom demo.elf demo.hex";
  return command.str();
}

}  // namespace

std::string BuildDemo(Language language, const protocol::BoardTarget& target,
                      const keys::LearnedRemote& remote, const fs::path& folder) {
  WriteText(folder / keys::kIncludeFileName, keys::KeysIncludeText(remote, "keys decoder test"));
  WriteText(folder / keys::kHeaderFileName, keys::KeysHeaderText(remote, "keys decoder test"));
  const std::string build =
      language == Language::kAssembler ? AssemblerCommand(target) : CCommand(target);
  std::string output;
  const int status = RunCommand("cd " + Quoted(folder) + " && " + build, output);
  EXPECT_EQ(status, 0) << build << "\n" << output;
  if (language == Language::kAssembler) {
    EXPECT_NE(output.find("Assembly complete with no errors"), std::string::npos) << output;
  }
  return status == 0 ? (folder / "demo.hex").string() : "";
}
