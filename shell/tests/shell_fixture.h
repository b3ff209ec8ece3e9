// The main program on the memory PC, in a scratch directory of its own,
// with the real screens file: what the shell's screen tests start from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "host/testing/looking_keys.h"
#include "host/testing/scratch_dir.h"
#include "screens/display_screens.h"
#include "shell/loop/program.h"
#include "state/app.h"

namespace zant::shell::testing {

// Keeps every picture sent, so a message that was shown and then taken
// away can still be found.
class RecordingDisplay : public host::Display {
 public:
  void Present(const host::Video& video) override { frames.push_back(host::ScreenDump(video)); }
  void Bell() override {}
  bool Showed(std::string_view text) const {
    for (const std::string& frame : frames) {
      if (frame.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> frames;
};

using host::testing::LookingKeys;

inline std::string ReadAll(const std::filesystem::path& path) { return host::testing::ReadFileBytes(path); }

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() : ShellTest(host::FileSpace::kHost) {}
  // The program's files in the given space: in memory, it can be cut off
  // from power (see host/testing/power_cut.h).
  explicit ShellTest(host::FileSpace space) : dos(space) {
    t.pc.display = &shown;
    app.ProgramDirectory = (dir_ / "bin").string();
    t.time.Set(host::DateTime{2025, 3, 14, 15, 9, 26, 0});
  }

  // The real screens, as the program loads them.
  bool LoadScreens() {
    const std::vector<std::string> candidates = {ZANT_SCREENS_FILE};
    if (screens::LoadScreens(t.con, candidates, screens_) != screens::LoadStatus::kOk) return false;
    screens::InstallShowScreen(t.con, screens_, [this]() {
      return screens::StatusFacts{app.FileName, data::RecordCount(app.list)};
    });
    return true;
  }

  // The clock setter of the tests: the host clock is never touched.
  static ClockApplied RefuseClock(const host::DateTime&) { return ClockApplied::kRefused; }

  // The main loop from its choose-file step, with every scripted key used.
  state::ProgramEnd RunLoop(std::string_view script) {
    t.keys.Script(script);
    state::ProgramEnd end = RunMainLoop(app, RefuseClock);
    EXPECT_EQ(t.keys.remaining(), 0u) << "keys left over";
    return end;
  }

  // A list file holding the header and `addresses` address records.
  void MakeList(const std::string& name, int addresses) {
    host::Dos writer;
    MakeListWith(writer, name, addresses);
  }
  // The same through `writer` (a test's memory file space, say).
  static void MakeListWith(host::Dos& writer, const std::string& name, int addresses) {
    data::AddressList list(writer);
    ASSERT_EQ(writer.CreateFile(name, 0, list.ListHandle), 0);
    list.Record = data::MakeHeaderRecord(addresses, data::kNoDateNumber);
    data::WriteRecord(list, 1);
    for (int i = 1; i <= addresses; ++i) {
      list.Record = data::AddressRecord{};
      list.Record.IdNumber = i;
      list.Record.EntryDate = 20250101;
      data::SetText(list.Record.LastName, "SMITH" + std::to_string(i));
      data::SetText(list.Record.FirstName, "JOHN");
      data::WriteRecord(list, i + 1);
    }
    writer.CloseFile(list.ListHandle);
  }

  // The toolbox beside the program.
  void InstallToolbox() {
    std::filesystem::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "bin" / "zanttool") << "#!/bin/sh\n";
    std::filesystem::permissions(dir_ / "bin" / "zanttool", std::filesystem::perms::owner_all);
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::string File(const std::string& name) const { return ReadAll(dir_ / name); }

  // Stamp sum as the index check computes it.
  int StampSum(const std::string& name) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    dos.FileDate(name, month, day, year);
    dos.FileTime(name, hour, minute, second);
    return month + day + year + hour + minute + second;
  }

  kit::TestConsole t;
  RecordingDisplay shown;
  host::Dos dos;
  state::App app{t.con, dos};
  screens::DisplayScreens screens_;
  // Last, so the program's objects are made in the directory the test began in.
  host::testing::ScratchCurrentDirectory scratch_{"zant-shell"};
  std::filesystem::path dir_ = scratch_.path();
  std::filesystem::path old_dir_ = scratch_.old_path();
};

}  // namespace zant::shell::testing
