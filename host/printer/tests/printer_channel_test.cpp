/*
 * Google Test cases for the printer code: how a ZANT_PRINTER setting is parsed, and what a
 * PrinterChannel does with files, FIFOs and commands, including how failures are reported through
 * the status and Problem(). Each channel is used in the order Open, Write, Close, and several
 * tests reuse one channel for a second run after Close. The wait hook is process-wide state: each
 * test that sets it sets it back to nullptr, so later tests run without it. The last cases cover
 * the default-queue helpers that read what CUPS reports and build lp's paper options.
 */
#include "host/printer/printer_channel.h"
#include "host/printer/default_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/testing/scratch_dir.h"

namespace zant::host {
namespace {

// Reads in binary so carriage returns, NUL and high bytes come back unchanged; a file that cannot
// be opened gives "".
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The parse expected for one setting: path is compared when pipe is false, command when it is
// true.
struct SettingCase {
  std::string setting;
  bool pipe;
  std::string path;
  std::vector<std::string> command;
};

// A setting of blanks alone counts as empty and gives the default lp command. Without a leading
// '|' the whole setting is a path, spaces included. After '|', runs of blanks or tabs split words,
// and leading or trailing blanks make no empty words.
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

// Each run uses a fresh channel on the same file, so the final contents equal first + second only
// if the second Open appends rather than truncates.
TEST(PrinterChannel, FileGetsEveryRunAppended) {
  host::testing::ScratchDirectory dir;
  const std::string file = dir.File("printer.out");
  // The lengths are given explicitly because the second run holds a NUL, where the C-string
  // constructor would stop.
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

// Write on a channel whose Open failed returns kNotOpen rather than touching a closed descriptor.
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
  // Close waits for the command, so tee has finished writing OUT before it is read.
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  EXPECT_EQ(Contents(out), run);
}

TEST(PrinterChannel, CommandWordsAreNotInterpretedByAShell) {
  host::testing::ScratchDirectory dir;
  // With a shell, '>' would redirect into a file X; here the whole word is tee's file name and no
  // X appears.
  const std::string odd = dir.File("OUT>X");
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|tee " + odd)), PrinterStatus::kOk);
  EXPECT_EQ(printer.Write("hello"), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  EXPECT_EQ(Contents(odd), "hello");
  EXPECT_FALSE(std::filesystem::exists(dir.File("X")));
}

// A program that cannot be started fails at Open, not later; Close on that never-opened channel
// still returns kOk.
TEST(PrinterChannel, MissingCommandCannotBeOpened) {
  PrinterChannel printer;
  EXPECT_EQ(printer.Open(ParsePrinterSetting("|zant-no-such-printer-command -x")), PrinterStatus::kCannotOpen);
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_NE(printer.Problem().find("zant-no-such-printer-command"), std::string::npos) << printer.Problem();
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
}

// true exits without reading, so a write meets a closed pipe; the test process surviving shows the
// failure arrives as a status, and Close repeats it even though true itself succeeded.
TEST(PrinterChannel, CommandThatStopsReadingGivesAWriteFailureNotASignal) {
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|true")), PrinterStatus::kOk);
  const std::string block(1 << 16, 'X');
  PrinterStatus status = PrinterStatus::kOk;
  // Stops at the first failure; the bound of 64 blocks of 64 KiB keeps the loop finite if writes
  // kept succeeding.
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
  // The result is ignored: it may fail against the closed pipe, and Close must still report
  // kCommandFailed.
  printer.Write("x");
  EXPECT_EQ(printer.Close(), PrinterStatus::kCommandFailed);
  EXPECT_NE(printer.Problem().find("false"), std::string::npos) << printer.Problem();
  // The next run starts clean.
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|true")), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
}

// A command's own words about its failure are the message, on one line.
TEST(PrinterChannel, AFailedCommandIsReportedInItsOwnWords) {
  testing::ScratchDirectory scratch;
  const std::string refuses = scratch.File("refuses.sh"), chatty = scratch.File("chatty.sh");
  // refuses.sh drains its input, prints a message on standard error and exits 1; echo's trailing
  // newline must not survive into Problem().
  testing::WriteFileBytes(refuses, "cat >/dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n");
  // seq 100000 writes about 589,000 bytes to standard error, far more than a pipe holds, so Close
  // must keep reading it while waiting for the command to end.
  testing::WriteFileBytes(chatty, "cat >/dev/null\nseq 100000 >&2\n");
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|sh " + refuses)), PrinterStatus::kOk);
  printer.Write("labels");
  EXPECT_EQ(printer.Close(), PrinterStatus::kCommandFailed);
  EXPECT_NE(printer.Problem().find("lp: The printer or class does not exist."), std::string::npos) << printer.Problem();
  EXPECT_EQ(printer.Problem().find('\n'), std::string::npos);
  // A command that says much but succeeds is no failure, and never waits
  // on a full pipe.
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|sh " + chatty)), PrinterStatus::kOk);
  printer.Write("labels");
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
}

// A machine without CUPS has no default printer: the message says what to
// install or to set.
TEST(PrinterChannel, NoLpSaysWhatToDo) {
  testing::ScratchDirectory empty;
  // PATH is saved and replaced by an empty directory so no lp can be found, then restored right
  // after Open so later tests see the real PATH.
  const std::string path = std::getenv("PATH");
  setenv("PATH", empty.path().c_str(), 1);
  PrinterChannel printer;
  const PrinterStatus status = printer.Open(ParsePrinterSetting(""));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(status, PrinterStatus::kCannotOpen);
  EXPECT_NE(printer.Problem().find("install cups-client, or name the printer in ZANT_PRINTER"), std::string::npos)
      << printer.Problem();
}

// A command that takes its time to end: the screen is looked after while
// the run waits for it.
int g_close_hook_calls = 0;
// Counts calls made through the wait hook during Close.
void CountCloseWait() { ++g_close_hook_calls; }

TEST(PrinterChannel, ASlowCommandLeavesTheScreenLookedAfter) {
  testing::ScratchDirectory scratch;
  const std::string slow = scratch.File("slow.sh");
  // The script consumes the run, then sleeps half a second; at about ten hook calls a second,
  // Close should call the hook several times.
  testing::WriteFileBytes(slow, "cat >/dev/null\nsleep 0.5\n");
  SetPrinterWaitHook(CountCloseWait);
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting("|sh " + slow)), PrinterStatus::kOk);
  printer.Write("labels");
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk) << printer.Problem();
  // Cleared so later tests do not call into this counter.
  SetPrinterWaitHook(nullptr);
  EXPECT_GT(g_close_hook_calls, 0);
}

// A device name that is missing is a printer that is not plugged in:
// nothing is made under its name.
TEST(PrinterChannel, AMissingDeviceIsNeverCreated) {
  PrinterChannel printer;
  const std::string missing = "/dev/zant-test-no-such-printer";
  // Unlike the missing path under a scratch directory, this one gets the "is not connected"
  // message, and the file must not exist afterwards.
  EXPECT_EQ(printer.Open(ParsePrinterSetting(missing)), PrinterStatus::kCannotOpen);
  EXPECT_NE(printer.Problem().find("is not connected"), std::string::npos) << printer.Problem();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// lp names the job after the run unless its command line names it.
TEST(PrinterChannel, LpJobsCarryTheirTitle) {
  testing::ScratchDirectory scratch;
  const std::string bin = scratch.File("bin");
  std::filesystem::create_directories(bin);
  // A fake lp that records its arguments with echo "$@", joined by single spaces; it is found by
  // full path, since lp is recognised by any path.
  testing::WriteFileBytes(bin + "/lp", "#!/bin/sh\ncat >/dev/null\necho \"$@\" > " + scratch.File("args") + "\n");
  // owner_all includes execute, so the script can be started directly.
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  struct Case {
    std::string setting;
    std::string args;
  } cases[] = {
      {"|" + bin + "/lp -o raw", "-o raw -t ZANT labels CLUB\n"},
      {"|" + bin + "/lp -d office -t mine", "-d office -t mine\n"},
  };
  for (const Case& c : cases) {
    PrinterTarget target = ParsePrinterSetting(c.setting);
    // Parsing leaves the title empty; the caller sets it before Open.
    target.title = "ZANT labels CLUB";
    PrinterChannel printer;
    ASSERT_EQ(printer.Open(target), PrinterStatus::kOk);
    printer.Write("x");
    ASSERT_EQ(printer.Close(), PrinterStatus::kOk) << printer.Problem();
    EXPECT_EQ(testing::ReadFileBytes(scratch.File("args")), c.args);
  }
}

TEST(DefaultQueue, ReadsWhatCupsSays) {
  // Only the "system default destination: NAME" form yields a queue name; anything else gives "".
  EXPECT_EQ(DefaultQueueOf("system default destination: office\n"), "office");
  EXPECT_EQ(DefaultQueueOf("no system default destination\n"), "");
  EXPECT_EQ(DefaultQueueOf(""), "");
  // Raw means printer-make-and-model names the raw printer, not the word raw appearing in some
  // other option.
  EXPECT_TRUE(IsRawQueue("copies=1 printer-make-and-model='Local Raw Printer' printer-type=4"));
  EXPECT_FALSE(IsRawQueue("copies=1 printer-make-and-model='HP LaserJet (driverless)' media=a4"));
  // "raw" elsewhere in the options says nothing about the queue.
  EXPECT_FALSE(IsRawQueue("printer-info='raw paper tray' printer-make-and-model='Generic PDF'"));
  EXPECT_FALSE(IsRawQueue(""));
}

TEST(DefaultQueue, ThePaperIsAskedForByItsNameAtActualSize) {
  struct Case {
    double width, height;
    std::string media;
  } cases[] = {
      {215.9, 279.4, "media=Letter"}, {210, 297, "media=A4"},     {297, 210, "media=A4"},
      {215.9, 355.6, "media=Legal"},  {241.3, 104.8, "media=Env10"}, {100, 150, "media=Custom.100.0x150.0mm"},
  };
  // Sizes are in millimetres: 297 by 210 matches A4 just like 210 by 297, and a size with no name
  // becomes Custom with one decimal for each side. print-scaling=none always follows.
  for (const Case& c : cases) {
    EXPECT_EQ(ActualSizeOptions(c.width, c.height),
              (std::vector<std::string>{"-o", c.media, "-o", "print-scaling=none"}))
        << c.width << "x" << c.height;
  }
}

// A printer that takes its data slowly: the reading end of a FIFO, read
// only by the wait hook, a piece at each call. Write comes back with
// everything written, having called the hook while it waited.
int g_slow_reader = -1;
int g_hook_calls = 0;
size_t g_taken = 0;

// Reads at most 64 KiB per call without blocking; an empty FIFO (nothing read) adds nothing.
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
  // The read end is opened first and non-blocking, so this open returns at once and the channel's
  // open for writing then finds a reader.
  g_slow_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(g_slow_reader, 0);
  SetPrinterWaitHook(TakeAPiece);
  PrinterChannel printer;
  ASSERT_EQ(printer.Open(ParsePrinterSetting(fifo)), PrinterStatus::kOk);
  const std::string run(1 << 18, 'L');  // four times what a FIFO holds
  // No Waiting is set, so Write would wait forever; it completes only because each hook call
  // drains part of the FIFO.
  EXPECT_EQ(printer.Write(run), PrinterStatus::kOk);
  EXPECT_EQ(printer.Close(), PrinterStatus::kOk);
  SetPrinterWaitHook(nullptr);
  EXPECT_GT(g_hook_calls, 0);
  // Drains what remains after Close; the loop stops once everything is taken or a read brings
  // nothing (end of file).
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
