// Every command's output against the files it must never become: each file
// of a list's family under any name, a list another program holds, links,
// long names, streams and folders; and a disk that fills while a PDF is
// written. A refusal or a failure changes no file at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <sstream>

#include "data/list_lock.h"
#include "host/memory/fake_time.h"
#include "host/testing/every_change.h"
#include "host/testing/scratch_dir.h"
#include "shell/command/command_line.h"

namespace zant::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClub =
    "Last Name,First Name,Street,City,State,ZIP\r\n"
    "Adams,Amy,1 Elm St,Boston,MA,02110\r\n"
    "Baker,Ben,2 Oak Ave,Austin,TX,73301\r\n"
    "Clark,Cy,3 Pine Rd,Denver,CO,80201\r\n";

// The ways a command writes a file of its own.
const std::vector<std::vector<std::string>> kCommands = {
    {"export", "CLUB", "-o"},
    {"labels", "CLUB", "-o"},
    {"cards", "CLUB", "-o"},
    {"envelopes", "CLUB", "-o"},
    {"labels", "--calibrate", "-o"},
};

class OutputsTest : public host::testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    setenv("XDG_CONFIG_HOME", (dir_ / "conf").c_str(), 1);
    setenv("PAPERSIZE", "letter", 1);
    Write(dir_ / "club.csv", std::string(kClub));
    ASSERT_EQ(Run({"import", "CLUB", "club.csv"}), kCommandOk) << err_.str();
    ASSERT_EQ(Run({"import", "OTHER", "club.csv"}), kCommandOk) << err_.str();
    fs::copy_file(dir_ / "CLUB.LST", dir_ / "CLUB.BAK");
    fs::copy_file(dir_ / "CLUB.LST", dir_ / "CLUB.OLD");
    Write(dir_ / "CLUB.$$$", "working copy");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PAPERSIZE");
    ScratchDir::TearDown();
  }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunCommand(args, dos_, time_, {in_, out_, err_});
  }
  int RunWith(const std::vector<std::string>& command, const std::string& output) {
    std::vector<std::string> args = command;
    args.push_back(output);
    if (args[0] != "export" && args[1] != "--calibrate") args.push_back("--no-count");
    if (args[0] == "cards") args.pop_back();
    return Run(args);
  }

  // Every regular file of the folder with its bytes (links read through).
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.is_regular_file()) files[fs::relative(entry.path(), dir_).string()] = Read(entry.path());
    }
    return files;
  }

  host::Dos dos_;
  host::FakeTime time_{host::DateTime{2026, 12, 13, 9, 0, 0, 0}};
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(OutputsTest, AFileOfAListIsNeverAnOutput) {
  fs::create_symlink("CLUB.LST", dir_ / "link.pdf");
  fs::create_symlink("link.pdf", dir_ / "link-to-link.pdf");
  fs::create_hard_link(dir_ / "CLUB.LST", dir_ / "hard.pdf");
  fs::create_hard_link(dir_ / "OTHER.NAM", dir_ / "index.pdf");
  fs::create_directories(dir_ / "sub");
  fs::create_hard_link(dir_ / "CLUB.NUM", dir_ / "sub" / "far.pdf");
  fs::create_directories(dir_ / "folder.pdf");
  struct Case {
    std::string output;
    std::string says;
  };
  const Case cases[] = {
      {"CLUB.LST", "is a file of a list"},      {"club.lst", "is a file of a list"},
      {"CLUB.NAM", "is a file of a list"},      {"./CLUB.NUM", "is a file of a list"},
      {"CLUB.BAK", "is a file of a list"},      {"CLUB.OLD", "is a file of a list"},
      {"CLUB.$$$", "is a file of a list"},      {"CLUB.IMP", "is a file of a list"},
      {"OTHER.LST", "is a file of a list"},     {"NEW.LST", "is a file of a list"},
      {"link.pdf", "is a file of a list"},      {"link-to-link.pdf", "is a file of a list"},
      {"hard.pdf", "CLUB.LST, a file of a list"}, {"index.pdf", "OTHER.NAM, a file of a list"},
      {"folder.pdf", "is a folder"},            {std::string(300, 'x') + ".pdf", "name is too long"},
  };
  const auto before = Files();
  for (const auto& command : kCommands) {
    for (const Case& c : cases) {
      EXPECT_EQ(RunWith(command, c.output), kCommandFailed) << command[0] << " -o " << c.output;
      EXPECT_NE(err_.str().find(c.says), std::string::npos) << command[0] << " -o " << c.output << ": " << err_.str();
      EXPECT_EQ(Files(), before) << command[0] << " -o " << c.output;
    }
  }
  // A hard link in another folder is found where the list lives only when
  // the output is named there; this one is no list file of that folder.
  EXPECT_EQ(RunWith(kCommands[0], "sub/far.pdf"), kCommandOk) << err_.str();
  EXPECT_EQ(Read(dir_ / "CLUB.NUM"), before.at("CLUB.NUM"));
}

TEST_F(OutputsTest, AnInputIsNeverTheOutput) {
  Write(dir_ / "me.txt", "Club Secretary\n1 Main St\n");
  fs::create_symlink("me.txt", dir_ / "me-link.pdf");
  for (const std::string output : {"me.txt", "me-link.pdf"}) {
    EXPECT_EQ(Run({"envelopes", "CLUB", "--no-count", "--return", "me.txt", "-o", output}), kCommandFailed);
    EXPECT_NE(err_.str().find("which this run reads"), std::string::npos) << err_.str();
    EXPECT_EQ(Read(dir_ / "me.txt"), "Club Secretary\n1 Main St\n");
  }
}

TEST_F(OutputsTest, AListHeldByAnotherProgramIsRefusedUnderAnyName) {
  data::ListLock held(dos_);
  ASSERT_EQ(held.Lock("OTHER.LST"), 0);
  fs::create_hard_link(dir_ / "OTHER.LST", dir_ / "held.csv");
  const auto before = Files();
  for (const auto& command : kCommands) {
    EXPECT_EQ(RunWith(command, "OTHER.LST"), kCommandFailed) << command[0];
    EXPECT_EQ(RunWith(command, "held.csv"), kCommandFailed) << command[0];
  }
  EXPECT_EQ(Files(), before);
  // A plain file someone else holds locked is theirs.
  Write(dir_ / "notes.txt", "mine");
  const int fd = open((dir_ / "notes.txt").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(RunWith(kCommands[0], "notes.txt"), kCommandFailed);
  EXPECT_NE(err_.str().find("in use by another program"), std::string::npos) << err_.str();
  close(fd);
  EXPECT_EQ(Read(dir_ / "notes.txt"), "mine");
}

TEST_F(OutputsTest, LongNamesAreWrittenUnderTheirWholeName) {
  for (const size_t length : {79u, 80u, 100u, 250u}) {
    const std::string name = std::string(length - 4, 'n') + ".pdf";
    // The first 79 characters of a longer name are another file.
    const std::string cut = name.substr(0, 79);
    if (length > 79) Write(dir_ / cut, "someone else's");
    for (const auto& command : kCommands) {
      fs::remove(dir_ / name);
      ASSERT_EQ(RunWith(command, name), kCommandOk) << command[0] << " " << length << ": " << err_.str();
      EXPECT_GT(Read(dir_ / name).size(), 40u);
      if (length > 79) {
        EXPECT_EQ(Read(dir_ / cut), "someone else's");
      }
      // The working name beside it is gone.
      EXPECT_FALSE(Exists(dir_ / (name + ".part")));
    }
  }
}

TEST_F(OutputsTest, ALinkIsFollowedAndItsTargetReplaced) {
  Write(dir_ / "real.pdf", "old");
  fs::create_symlink("real.pdf", dir_ / "latest.pdf");
  fs::create_symlink("not-yet.pdf", dir_ / "dangling.pdf");
  for (const auto& command : kCommands) {
    ASSERT_EQ(RunWith(command, "latest.pdf"), kCommandOk) << command[0] << ": " << err_.str();
    EXPECT_TRUE(fs::is_symlink(dir_ / "latest.pdf"));
    EXPECT_NE(Read(dir_ / "real.pdf"), "old");
    fs::remove(dir_ / "not-yet.pdf");
    ASSERT_EQ(RunWith(command, "dangling.pdf"), kCommandOk) << command[0] << ": " << err_.str();
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.pdf"));
    EXPECT_TRUE(Exists(dir_ / "not-yet.pdf"));
  }
}

TEST_F(OutputsTest, StreamsAreWrittenAsTheyCome) {
  for (const auto& command : kCommands) {
    // A FIFO stays a FIFO, and its reader gets the whole output.
    const fs::path fifo = dir_ / "pipe";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return Read(fifo); });
    ASSERT_EQ(RunWith(command, "pipe"), kCommandOk) << command[0] << ": " << err_.str();
    const std::string got = reader.get();
    EXPECT_TRUE(got.starts_with(command[0] == "export" ? "ID,Entry Date" : "%PDF")) << command[0];
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    // A device takes the bytes; nothing is made beside it.
    ASSERT_EQ(RunWith(command, "/dev/null"), kCommandOk) << command[0] << ": " << err_.str();
    EXPECT_FALSE(Exists("/dev/null.part"));
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    // "-" is the standard output.
    ASSERT_EQ(RunWith(command, "-"), kCommandOk) << command[0] << ": " << err_.str();
    EXPECT_TRUE(out_.str().starts_with(command[0] == "export" ? "ID,Entry Date" : "%PDF")) << command[0];
    EXPECT_FALSE(Exists(dir_ / "-"));
  }
}

// A disk that fills anywhere in a PDF: the old PDF stays, no working file
// is left, and no label is counted.
TEST_F(OutputsTest, AFullDiskKeepsTheOldFileAndCountsNothing) {
  Write(dir_ / "labels.pdf", "the old labels");
  const std::string list = Read(dir_ / "CLUB.LST");
  for (const auto& command : kCommands) {
    int failed_runs = 0;
    for (const int nth : {1, 2, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 2000}) {
      dos_.ClearFaults();
      dos_.InjectFault({host::FaultOp::kWrite, nth, host::FaultKind::kDiskFull, true});
      std::vector<std::string> args = command;
      args.push_back("labels.pdf");
      const int status = Run(args);
      dos_.ClearFaults();
      // Past the PDF's last write the faults reach the counts, which have
      // tests of their own.
      if (status != kCommandFailed) {
        Write(dir_ / "labels.pdf", "the old labels");
        Write(dir_ / "CLUB.LST", list);
        break;
      }
      ++failed_runs;
      EXPECT_EQ(status, kCommandFailed) << command[0] << " " << nth;
      EXPECT_NE(err_.str().find("labels.pdf: No space left on device"), std::string::npos) << err_.str();
      EXPECT_EQ(Read(dir_ / "labels.pdf"), "the old labels") << command[0] << " " << nth;
      EXPECT_EQ(Read(dir_ / "CLUB.LST"), list) << command[0] << " " << nth;
      EXPECT_FALSE(Exists(dir_ / "labels.pdf.part")) << command[0] << " " << nth;
      ASSERT_LT(nth, 2000) << command[0] << " never got through";
    }
    // The CSV is one write; a PDF is many.
    EXPECT_GE(failed_runs, command[0] == "export" ? 1 : 3) << command[0];
  }
}

// Killed at any change, a file that was to be replaced is whole: the old
// one or the new one, never a mixture, an empty file or nothing.
TEST_F(OutputsTest, AKilledRunLeavesTheOldFileOrTheNewOneWhole) {
  fs::create_directories(dir_ / "conf/zant");
  const fs::path conf = dir_ / "conf/zant/sheets.conf";
  const std::string old_conf = "# my sheets\nsheet club-2x2 215.9 279.4 2 2 100 100 5 20 105 110 label Club\n";
  struct Case {
    std::vector<std::string> args;
    fs::path file;
    std::string old_bytes;
  };
  const Case cases[] = {
      {{"labels", "--calibrate", "-o", "cal.pdf", "--offset", "1.5,-2", "--save-offset"}, conf, old_conf},
      {{"labels", "CLUB", "--no-count", "-o", "cal.pdf"}, dir_ / "cal.pdf", "the old labels"},
      {{"export", "CLUB", "-o", "cal.pdf"}, dir_ / "cal.pdf", "the old labels"},
  };
  for (const Case& c : cases) {
    host::testing::WorkUnderFaults work;
    work.prepare = [&] {
      Write(conf, old_conf);
      Write(dir_ / "cal.pdf", "the old labels");
    };
    work.run = [&](const host::Fault* fault) {
      if (fault != nullptr) dos_.InjectFault(*fault);
      Run(c.args);
    };
    // A PDF carries the moment it was made; the rest is the same each run.
    const bool pdf = c.args[0] != "export" && c.file != conf;
    work.prepare();
    work.run(nullptr);
    const std::string new_bytes = Read(c.file);
    ASSERT_NE(new_bytes, c.old_bytes) << c.args[0] << ": " << err_.str();
    work.probe = "club.csv";
    work.most_changes = 400;
    work.check = [&](const host::testing::CutPoint& point) {
      const std::string now = Read(c.file);
      const bool whole_new = pdf ? now.starts_with("%PDF") && now.ends_with("%%EOF\n") : now == new_bytes;
      EXPECT_TRUE(now == c.old_bytes || whole_new) << c.args[0] << ": " << point.where;
    };
    host::testing::RunAtEveryChange(dos_, work);
  }
}

}  // namespace
}  // namespace zant::shell
