// Runs a fuzz target once over given inputs, without libFuzzer: each file
// named on the command line (each file in a folder so named), then a few
// built-in inputs, so that every build compiles the target and runs its own
// checks. A failed check aborts, as it would under libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void Run(const std::vector<uint8_t>& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

void RunFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Run(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

// The empty input, every single byte, and inputs of a fixed pseudo-random
// sequence (a linear congruential generator) of growing lengths.
void RunBuiltIn() {
  Run({});
  for (int byte = 0; byte < 256; ++byte) Run({static_cast<uint8_t>(byte)});
  uint32_t state = 1;
  for (size_t length = 2; length <= 512; length += 3) {
    std::vector<uint8_t> input(length);
    for (uint8_t& byte : input) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(state >> 24);
    }
    Run(input);
  }
}

}  // namespace

int main(int argc, char** argv) {
  size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path path = argv[i];
    if (fs::is_directory(path)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) RunFile(entry.path()), ++files;
      }
    } else {
      RunFile(path), ++files;
    }
  }
  RunBuiltIn();
  std::printf("%zu files and the built-in inputs passed\n", files);
  return 0;
}
