// A name typed at a toolbox prompt that is there but is no list file (a
// FIFO, a folder) is refused in plain words, never as a missing file, and
// the prompt neither hangs nor goes on with it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "data/list_lock.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox {
namespace {

struct PromptCase {
  const char* prompt;
  void (*job)(ToolboxState&);
  const char* keys;  // %s stands for the name typed
};

class UnreadableNameTest : public testing::ToolboxScreenTest,
                           public ::testing::WithParamInterface<std::tuple<PromptCase, bool>> {};

TEST_P(UnreadableNameTest, IsRefusedAsNoListFile) {
  const auto& [prompt, fifo] = GetParam();
  const std::string name = fifo ? "pipe" : "folder";
  const std::filesystem::path drive = MapDrive('A');
  for (const std::filesystem::path& folder : {dir_, drive}) {
    for (const char* ext : {".LST", ".BAK"}) {
      const std::filesystem::path path = folder / (fifo ? "PIPE" : "FOLDER");
      if (fifo) {
        ASSERT_EQ(mkfifo((path.string() + ext).c_str(), 0666), 0);
      } else {
        std::filesystem::create_directory(path.string() + ext);
      }
    }
  }
  WriteList("A.LST", {testing::Person("Adams", "Ann", "1 Main", 1001)});
  WriteList("B.LST", {testing::Person("Baker", "Bob", "2 Main", 1001)});
  std::string keys = prompt.keys;
  keys.replace(keys.find("%s"), 2, name);
  t.keys.Script(keys);
  prompt.job(state);
  EXPECT_TRUE(ScreenShowed(data::kUnreadableListMessage)) << t.Dump();
  for (const char* missing : {"Not Found", "NOT Found", "MISSING FILE"}) EXPECT_FALSE(ScreenShowed(missing));
  EXPECT_EQ(t.keys.remaining(), 0u);
  EXPECT_EQ(ReadList("A.LST").size(), 2u);
}

// Each prompt is answered past its refusal: the alert, then F10 where the
// prompt asks again.
const PromptCase kPrompts[] = {
    {"file maintenance", FileMaintenance, "c%s{Enter}y{F10}"},
    {"reset", RecalculateRecords, "c%s{Enter}y{F10}"},
    {"merge, first input", MergeLists, "c%s{Enter}y{F10}"},
    {"merge, second input", MergeLists, "ca{Enter}%s{Enter}y{F10}"},
    {"merge, output", MergeLists, "ca{Enter}b{Enter}%s{Enter}y{F10}"},
    {"extract, input", ExtractRecords, "c%s{Enter}y{F10}"},
    {"extract, output", ExtractRecords, "ca{Enter}%s{Enter}y{F10}"},
    {"backups, restore the backup", Backups, "%s{Enter}AYy"},
    {"backups, insurance copy", Backups, "%s{Enter}BYy"},
    {"backups, restore the insurance copy", Backups, "%s{Enter}CYYy"},
};

INSTANTIATE_TEST_SUITE_P(Prompts, UnreadableNameTest,
                         ::testing::Combine(::testing::ValuesIn(kPrompts), ::testing::Bool()),
                         [](const auto& param_info) {
                           std::string label = std::get<0>(param_info.param).prompt;
                           for (char& c : label) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return label + (std::get<1>(param_info.param) ? "_fifo" : "_folder");
                         });

}  // namespace
}  // namespace zant::toolbox
