/*
 * Follows learned keys on their way into the two key files. The KeysRemoteOf tests stay in memory:
 * they convert what Learn returns and ask keys::RemoteError whether the key files can take it. The
 * SaveRemote tests write into a folder made for each test and removed after it. SaveRemote answers
 * with two texts, both empty on success: `unfit` when the remote itself cannot be stored,
 * `failure` when the files cannot be written.
 */
#include "irlearn/key_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "irlearn/key_sources.h"
#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::Frame;
using remotes::Protocol;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both presses get the same number of repeats, so they can differ only by their frames.
KeyPresses Key(std::string name, const Frame& first, const Frame& second, int repeats = 0) {
  return {std::move(name), {testing::PressOf(first, repeats), testing::PressOf(second, repeats)}};
}

TEST(KeysRemoteOfTest, CarriesTogglesAlternateFramesAndRepeats) {
  // RC5's toggle bit stands between a 1 and the address's highest bit, which is 0 in 0x05 and 1 in
  // 0x15. Between unlike bits a flip only moves an edge and keeps the number of durations; between
  // equal bits it changes that number. So the two addresses cover both ways of storing a toggle.
  const Frame rc5{Protocol::kRc5, 0x05, 0x0C, false};
  const Frame rc5_toggled{Protocol::kRc5, 0x05, 0x0C, true};
  const Frame long_rc5{Protocol::kRc5, 0x15, 0x0C, false};
  const Frame long_rc5_toggled{Protocol::kRc5, 0x15, 0x0C, true};
  const LearnedRemote learned = Learn(
      {{Key("A", rc5, rc5_toggled), Key("B", long_rc5, long_rc5_toggled)}}, kDefaultTolerance);
  const keys::LearnedRemote remote = KeysRemoteOf(learned);
  EXPECT_EQ(keys::RemoteError(remote), "");
  ASSERT_EQ(remote.keys.size(), 2u);
  // Key A keeps its length, so two ignored positions are enough and it needs no alternate frame.
  EXPECT_THAT(remote.keys[0].ignored,
              ElementsAre(learned.keys[0].toggles[0], learned.keys[0].toggles[1]));
  EXPECT_THAT(remote.keys[0].alternate, IsEmpty());
  // Key B's toggled frame has another length, so it is carried whole.
  EXPECT_EQ(remote.keys[1].alternate, learned.keys[1].toggled_frame);
  // Each token's range holds the durations clustered into it.
  ASSERT_EQ(remote.tokens.size(), learned.tokens.size());
  // A stored range may be wider than the learned one but not narrower, hence the inequalities.
  for (size_t i = 0; i < remote.tokens.size(); ++i) {
    EXPECT_LE(remote.tokens[i].low, learned.tokens[i].low);
    EXPECT_GE(remote.tokens[i].high, learned.tokens[i].high);
  }
}

// Every common coding, each key learned from one press as a file gives it
// (the toggle bit's other state made by the encoder): a remote the key files
// take, with no clash and no key whose presses disagree.
TEST(KeysRemoteOfTest, RemotesOfEveryCommonCodingFitTheKeyFiles) {
  for (const remotes::Protocol protocol :
       {Protocol::kNec, Protocol::kNecExtended, Protocol::kSamsung32, Protocol::kSirc12,
        Protocol::kSirc20, Protocol::kRc5, Protocol::kRc6, Protocol::kKaseikyo, Protocol::kJvc}) {
    SCOPED_TRACE(std::string(remotes::InfoOf(protocol).name));
    std::vector<KeyPresses> keys;
    for (uint32_t command = 1; command <= 12; ++command) {
      keys.push_back(
          {"K" + std::to_string(command), {testing::PressOf({protocol, 0x15, command}, 0, 0)}});
    }
    // Must come before Learn: a single press shows one toggle state only, and the positions to
    // ignore come from comparing two.
    AddOtherToggles(keys);
    const LearnedRemote learned = Learn(keys, kDefaultTolerance);
    EXPECT_EQ(keys::RemoteError(KeysRemoteOf(learned)), "");
    EXPECT_TRUE(learned.clashes.empty()) << learned.clashes.front().text;
    for (const LearnedKey& key : learned.keys) EXPECT_EQ(key.disagreement, "") << key.name;
  }
}

// Reads in binary, so line ends stay as written. A file that cannot be opened gives an empty text.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class SaveRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A name of its own, since several test runs may share the machine.
    folder_ = std::filesystem::temp_directory_path() /
              ("irlearn_save_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  RemoteFiles Files() const { return RemoteFiles{folder_.string(), "remote"}; }
  std::filesystem::path folder_;
};

TEST_F(SaveRemoteTest, WritesBothKeyFilesWithTheKeysSymbols) {
  const Frame power{Protocol::kNec, 4, 8};
  const SaveResult result = SaveRemote({Key("POWER", power, power, 1)}, kDefaultTolerance, Files());
  EXPECT_EQ(result.unfit, "");
  EXPECT_EQ(result.failure, "");
  // The same key number goes into both files, under KEY_ for the assembler and IR_KEY_ for C.
  EXPECT_THAT(Contents(folder_ / "IR_Keys.inc"), HasSubstr(".equ KEY_POWER = 0"));
  EXPECT_THAT(Contents(folder_ / "ir_keys.h"), HasSubstr("#define IR_KEY_POWER 0"));
}

// More tokens than a frame's packed indices can name.
TEST_F(SaveRemoteTest, RemoteThatDoesNotFitLeavesTheFilesAsTheyWere) {
  // One file exists and the other does not, so the test can see both that a refused remote
  // overwrites nothing and that it creates nothing.
  std::ofstream(folder_ / "IR_Keys.inc") << "earlier";
  std::vector<uint16_t> counts = {0xFF00};
  for (uint16_t length = 20; length < 20 + 17 * 20; length += 20) {
    counts.push_back(length);
    counts.push_back(length);
  }
  counts.push_back(20);
  const SaveResult result = SaveRemote({{"WIDE", {SplitPress(counts)}}}, 1, Files());
  EXPECT_THAT(result.unfit, HasSubstr("tokens, not 1 to 16"));
  EXPECT_EQ(Contents(folder_ / "IR_Keys.inc"), "earlier");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ir_keys.h"));
}

TEST_F(SaveRemoteTest, FolderThatCannotTakeTheFilesIsReported) {
  const Frame power{Protocol::kNec, 4, 8};
  RemoteFiles files = Files();
  // The folder above exists but this one does not, and SaveRemote does not make it: the remote
  // fits, so the trouble is told in `failure`.
  files.folder = (folder_ / "missing").string();
  const SaveResult result = SaveRemote({Key("POWER", power, power)}, kDefaultTolerance, files);
  EXPECT_THAT(result.failure, HasSubstr("cannot create " + files.folder));
}

}  // namespace
}  // namespace irlearn
