#include "host/printer/printer_channel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/testing/scratch_dir.h"

namespace zant::host {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct SettingCase {
  std::string setting;
  bool pipe;
  std::string path;
  std::vector<std::string> command;
};

TEST(PrinterSetting, ParsesDevicesFilesAndCommands) {
  const std::vector<SettingCase> cases = {
      {"", true, "", {"lp", "-o", "raw"}},
      {"   ", true, "", {"lp", "-o", "raw"}},
      {"/dev/usb/lp0", false, "/dev/usb/lp0", {}},
      {"out file.prn", false, "out file.prn", {}},
      {"|tee  OUT", true, "", {"tee", "OUT"}},
      {"| lpr\t-P  office ", true, "", {"lpr", "-P", "office"}},
      // No shell: metacharacters are parts of words.
      {"|tee a;rm b>c", true, "", {"tee", "a;rm", "b>c"}},
  };
  for (const auto& c : cases) {
    const PrinterTarget target = ParsePrinterSetting(c.setting);
    EXPECT_EQ(target.pipe, c.pipe) << c.setting;
    EXPECT_EQ(target.path, c.path) << c.setting;
    EXPECT_EQ(target.command, c.command) << c.setting;
  }
}

TEST(PrinterChannel, FileGetsEveryRunAppended) {
  host::testing::ScratchDirectory dir;
  const std::string file = dir.File("printer.out");
  const std::string first("\x12\x1bP\r\n", 5);
  const std::string second("\x0f" "ABC\0\xff\r\n\x0c", 9);
  for (const std::string& run : {first, second}) {
    PrinterChannel printer;
    ASSERT_EQ(printer.Open(ParsePrinterSetting(file)), PrinterStatus::kOk);
    EXPECT_EQ(printer.Write(run), PrinterStatus::kOk);
    EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  }
  EXPECT_EQ(Contents(file), first + second);
}

TEST(PrinterChannel, MissingDirectoryCannotBeOpened) {
  host::testing::ScratchDirectory dir;
  PrinterChannel printer;
  EXPECT_EQ(printer.Open(ParsePrinterSetting(dir.File("no/such/dir/lp"))), PrinterStatus::kCannotOpen);
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_NE(printer.Problem().find("cannot open"), std::string::npos) << printer.Problem();
  EXPECT_EQ(printer.Write("x"), PrinterStatus::kNotOpen);
}

TEST(PrinterChannel, PipesTheRunIntoACommand) {
  host::testing::ScratchDirectory dir;
  const std::string out = dir.File("OUT");
  std::string run;
  for (int i = 0; i < 5000; ++i) run += "line " + std::to_string(i) + "\r\n";  // beyond a pipe's buffer
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|tee " + out)), PrinterStatus::kOk);
  EXPECT_EQ(printer.Write(run), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  EXPECT_EQ(Contents(out), run);
}

TEST(PrinterChannel, CommandWordsAreNotInterpretedByAShell) {
  host::testing::ScratchDirectory dir;
  const std::string odd = dir.File("OUT>X");
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|tee " + odd)), PrinterStatus::kOk);
  EXPECT_EQ(printer.Write("hello"), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  EXPECT_EQ(Contents(odd), "hello");
  EXPECT_FALSE(std::filesystem::exists(dir.File("X")));
}

TEST(PrinterChannel, MissingCommandCannotBeOpened) {
  PrinterChannel printer;
  EXPECT_EQ(printer.Open(ParsePrinterSetting("|zant-no-such-printer-command -x")), PrinterStatus::kCannotOpen);
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_NE(printer.Problem().find("zant-no-such-printer-command"), std::string::npos) << printer.Problem();
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
}

TEST(PrinterChannel, CommandThatStopsReadingGivesAWriteFailureNotASignal) {
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|true")), PrinterStatus::kOk);
  const std::string block(1 << 16, 'X');
  PrinterStatus status = PrinterStatus::kOk;
  for (int i = 0; i < 64 && status == PrinterStatus::kOk; ++i) status = printer.Write(block);
  EXPECT_EQ(status, PrinterStatus::kWriteFailed);
  EXPECT_NE(printer.Problem().find("cannot write"), std::string::npos) << printer.Problem();
  EXPECT_EQ(printer.Close(), PrinterStatus::kWriteFailed);
}

TEST(PrinterChannel, CommandThatFailsIsReportedOnClose) {
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|false")), PrinterStatus::kOk);
  // Let false end first: the write then meets a closed pipe, and the close
  // must still blame the command, not the write.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  printer.Write("x");
  EXPECT_EQ(printer.Close(), PrinterStatus::kCommandFailed);
  EXPECT_NE(printer.Problem().find("false"), std::string::npos) << printer.Problem();
  // The next run starts clean.
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|true")), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
}

// A printer that takes its data slowly: the reading end of a FIFO, read
// only by the wait hook, a piece at each call. Write comes back with
// everything written, having called the hook while it waited.
int g_slow_reader = -1;
int g_hook_calls = 0;
size_t g_taken = 0;

void TakeAPiece() {
  ++g_hook_calls;
  static char piece[1 << 16];
  const ssize_t n = ::read(g_slow_reader, piece, sizeof piece);
  if (n > 0) g_taken += static_cast<size_t>(n);
}

TEST(PrinterChannel, ABusyPrinterLeavesTheScreenLookedAfter) {
  host::testing::ScratchDirectory dir;
  const std::string fifo = dir.File("lp0");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  g_slow_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(g_slow_reader, 0);
  SetPrinterWaitHook(TakeAPiece);
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting(fifo)), PrinterStatus::kOk);
  const std::string run(1 << 18, 'L');  // four times what a FIFO holds
  EXPECT_EQ(printer.Write(run), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  SetPrinterWaitHook(nullptr);
  EXPECT_GT(g_hook_calls, 0);
  for (TakeAPiece(); g_taken < run.size();) {
    const size_t before = g_taken;
    TakeAPiece();
    if (g_taken == before) break;
  }
  EXPECT_EQ(g_taken, run.size()) << "every byte reached the printer";
  ::close(g_slow_reader);
}

}  // namespace
}  // namespace zant::host
