// The command line's files in the memory file space, each command stopped
// at every write point and then cut off from power, and cut after a whole
// run too: a file the command said it wrote is whole; a file that was to
// be replaced is the old one or the whole new one; an imported list is
// sound with every record it said it took.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "host/memory/fake_time.h"
#include "host/testing/power_cut.h"
#include "shell/command/command_line.h"
#include "tests/robustness/list_check.h"

namespace zant::shell {
namespace {

constexpr std::string_view kClub =
    "Last Name,First Name,Street,City,State,ZIP\r\n"
    "Adams,Amy,1 Elm St,Boston,MA,02110\r\n"
    "Baker,Ben,2 Oak Ave,Austin,TX,73301\r\n"
    "Clark,Cy,3 Pine Rd,Denver,CO,80201\r\n";

class PowerCutOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PAPERSIZE", "letter", 1); }
  void TearDown() override { unsetenv("PAPERSIZE"); }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunCommand(args, dos_, time_, {in_, out_, err_});
  }
  std::string Read(const std::string& name) {
    std::string bytes;
    return dos_.ReadWholeFile(name, bytes) == 0 ? bytes : "(missing)";
  }
  void Write(const std::string& name, std::string_view bytes) {
    host::Handle handle = -1;
    ASSERT_EQ(dos_.CreateFile(name, 0, handle), 0);
    uint32_t done = 0;
    int status = 0;
    dos_.WriteBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    dos_.CloseFile(handle);
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (int status = dos_.FindFirst("*.*", host::kAttrHidden); status == 0; status = dos_.FindNext()) {
      names.insert(dos_.FoundFullName());
    }
    return names;
  }
  // A list imported by an earlier run and an old output, all on the disk.
  void Prepare() {
    for (const std::string& name : Names()) dos_.DeleteFile(name);
    Write("club.csv", kClub);
    ASSERT_EQ(Run({"import", "CLUB", "club.csv"}), kCommandOk) << err_.str();
    Write("out.pdf", "the old labels");
    Write("out.csv", "the old export");
    for (const std::string& name : Names()) {
      host::Handle handle = -1;
      ASSERT_EQ(dos_.OpenFile(name, 0, 0, handle), 0);
      ASSERT_EQ(dos_.CommitFile(handle), 0);
      dos_.CloseFile(handle);
    }
    ASSERT_EQ(dos_.CommitFolder("club.csv"), 0);
  }

  host::Dos dos_{host::FileSpace::kMemory};
  host::FakeTime time_{host::DateTime{2026, 12, 13, 9, 0, 0, 0}};
  std::istringstream in_;
  std::ostringstream out_, err_;
};

bool WholePdf(const std::string& bytes) { return bytes.starts_with("%PDF") && bytes.ends_with("%%EOF\n"); }

struct Case {
  std::vector<std::string> args;
  std::string file;  // the output
  std::string old_bytes;
  bool pdf;
};

// The PDFs are written in hundreds of small writes: the long run.
#ifdef ZANT_POWER_CUT_PDFS
const Case kCases[] = {
    {{"labels", "CLUB", "--no-count", "-o", "out.pdf"}, "out.pdf", "the old labels", true},
    {{"labels", "CLUB", "-o", "out.pdf"}, "out.pdf", "the old labels", true},
    {{"cards", "CLUB", "-o", "out.pdf"}, "out.pdf", "the old labels", true},
};
#else
const Case kCases[] = {
    {{"export", "CLUB", "-o", "out.csv"}, "out.csv", "the old export", false},
    {{"import", "NEW", "club.csv"}, "NEW.LST", "(missing)", false},
};
#endif

TEST_F(PowerCutOutputsTest, WhatACommandSaidItWroteIsWhole) {
  for (const Case& c : kCases) {
    Prepare();
    ASSERT_EQ(Run(c.args), kCommandOk) << c.args[0] << ": " << err_.str();
    const std::string new_bytes = Read(c.file);
    bool said_done = false;
    host::testing::WorkUnderFaults work;
    work.prepare = [&] { Prepare(); };
    work.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos_.InjectFault(*fault);
      said_done = Run(c.args) == kCommandOk;
    };
    work.probe = "club.csv";
    work.most_changes = 400;
    work.check = [&](const host::testing::CutPoint& point) {
      const std::string where = c.args[0] + " " + c.args[1] + ": " + point.where;
      const std::string now = Read(c.file);
      const bool whole_new = c.pdf ? WholePdf(now) : now == new_bytes;
      if (said_done) {
        EXPECT_TRUE(whole_new) << where << ": said written";
      }
      // A new list the import made and had not filled yet is empty.
      const bool left_empty = c.args[0] == "import" && now.empty();
      EXPECT_TRUE(now == c.old_bytes || whole_new || left_empty) << where << ": " << now.size() << " bytes";
      // Labels said printed are counted in the list.
      if (said_done && c.args[0] == "labels" && c.args[2] != "--no-count") {
        const std::string list = Read("CLUB.LST");
        for (size_t at = data::kRecordLength; at + data::kRecordLength <= list.size(); at += data::kRecordLength) {
          const auto* bytes = reinterpret_cast<const uint8_t*>(list.data() + at);
          const data::AddressRecord r = data::DecodeRecord(std::span<const uint8_t>(bytes, data::kRecordLength));
          EXPECT_EQ(r.LabelCount, 1) << where << ": record " << at / data::kRecordLength + 1;
        }
      }
      for (const std::string list : {"CLUB.LST", "NEW.LST"}) {
        if (Read(list) != "(missing)") {
          EXPECT_EQ(robustness::CheckListFiles(dos_, list), "") << where << ": " << list;
        }
      }
    };
    const host::testing::PowerCutCounts counts = host::testing::RunAtEveryChangeWithPowerCuts(dos_, work);
    EXPECT_GT(counts.write_points, 0);
    std::cout << c.args[0] << " " << c.args[1] << " " << c.args[2] << ": " << counts.write_points << " write points, "
              << counts.cuts << " power cuts, " << counts.flushes << " flushes, " << counts.replaces << " renames\n";
  }
}

}  // namespace
}  // namespace zant::shell
