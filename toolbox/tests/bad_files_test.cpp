// Bad files given to the toolbox's list prompts: each job either refuses the
// file with a plain message and leaves every file byte for byte as it was,
// or does its work without losing an address. No job hangs, and F1/F10
// still leave it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "data/address_file.h"
#include "data/list_lock.h"
#include "host/testing/scratch_dir.h"
#include "toolbox/blockio/record_rules.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_jobs.h"

namespace zant::toolbox::testing {
namespace {

namespace fs = std::filesystem;

using FileBytes = std::string;

FileBytes Image(const data::AddressRecord& r) {
  const data::RecordBytes b = data::EncodeRecord(r);
  return FileBytes(b.begin(), b.end());
}

FileBytes Header() { return Image(data::MakeHeaderRecord(3, 19990101)); }

data::AddressRecord Address(int32_t id) {
  return Person("SMITH" + std::to_string(id), "JOHN", std::to_string(id) + " ELM STREET", id, 20250101);
}

FileBytes Addresses(int32_t first_id, int count) {
  FileBytes bytes;
  for (int32_t id = first_id; id < first_id + count; ++id) bytes += Image(Address(id));
  return bytes;
}

FileBytes RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  FileBytes bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The records of a list image as the jobs count them, a cut last one
// zero-filled.
std::vector<data::AddressRecord> Records(const FileBytes& file) {
  std::vector<data::AddressRecord> out;
  const int32_t count = data::RecordCountOfLength(static_cast<int64_t>(file.size()));
  for (int32_t n = 0; n < count; ++n) {
    FileBytes slot = file.substr(std::min(file.size(), static_cast<size_t>(n) * data::kRecordLength),
                             data::kRecordLength);
    slot.resize(data::kRecordLength, '\0');
    out.push_back(data::DecodeRecord(std::span(reinterpret_cast<const uint8_t*>(slot.data()), slot.size())));
  }
  return out;
}

// An address as the user knows it: everything but the dates and the label
// count, which the reset job is there to change.
FileBytes Identity(const data::AddressRecord& r) {
  const FileBytes image = Image(r);
  return image.substr(0, 4) + image.substr(12, 248);
}

std::map<std::string, FileBytes> RegularFiles(const fs::path& dir) {
  std::map<std::string, FileBytes> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = host::testing::ReadFileBytes(entry.path());
  }
  return files;
}

enum class Job { kMaintenance, kExtract, kReset, kBackups };

enum class Outcome {
  kUnchanged,  // refused: every file as it was
  kCleaned,    // maintenance: every sound address in the new list, the old one kept whole as .OLD
  kExtracted,  // the input as it was, the output made
  kReset,      // every address still there with its names and numbers
};

struct ToolboxBadFileCase {
  const char* label;
  FileBytes (*list)();  // the bytes of ADDRESS.LST, or nothing to make
  enum class Kind { kFile, kDirectory, kFifo, kReadOnlyFile, kUnreadableFile, kReadOnlyFolder } kind;
  Job job;
  const char* keys;
  const char* message;  // shown to the user; nullptr: the job ends without one
  Outcome outcome;
  // Root ignores permissions: the DOS layer's failures stand in for them.
  std::optional<host::Fault> as_root;
  // Drive A: for the insurance copy: unmapped, mapped to a folder that is
  // not there, or mapped to one that cannot be read.
  enum class DriveA { kUnmapped, kMissing, kUnreadable } drive_a = DriveA::kUnmapped;
};

void PrintTo(const ToolboxBadFileCase& c, std::ostream* out) { *out << c.label; }

using Kind = ToolboxBadFileCase::Kind;

class ToolboxBadFilesTest : public ToolboxScreenTest, public ::testing::WithParamInterface<ToolboxBadFileCase> {
 protected:
  void TearDown() override {
    for (const fs::path& path : locked_) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    ToolboxScreenTest::TearDown();
  }
  void TakeAway(const fs::path& path, fs::perms perms) {
    fs::permissions(path, perms);
    locked_.push_back(path);
  }
  std::vector<fs::path> locked_;
};

TEST_P(ToolboxBadFilesTest, IsRefusedOrWorkedWithoutLosingAnAddress) {
  const ToolboxBadFileCase& c = GetParam();
  const fs::path list = dir_ / "ADDRESS.LST";
  switch (c.kind) {
    case Kind::kDirectory: fs::create_directories(list); break;
    case Kind::kFifo: ASSERT_EQ(::mkfifo(list.c_str(), 0666), 0); break;
    default: Write(list, c.list()); break;
  }
  if (c.kind == Kind::kReadOnlyFile) TakeAway(list, fs::perms::owner_read);
  if (c.kind == Kind::kUnreadableFile) TakeAway(list, fs::perms::none);
  if (c.kind == Kind::kReadOnlyFolder) TakeAway(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (c.drive_a != ToolboxBadFileCase::DriveA::kUnmapped) {
    const fs::path drive = MapDrive('A');
    if (c.drive_a == ToolboxBadFileCase::DriveA::kMissing) fs::remove_all(drive);
    if (c.drive_a == ToolboxBadFileCase::DriveA::kUnreadable) TakeAway(drive, fs::perms::none);
  }
  if (::geteuid() == 0 && c.as_root) dos.InjectFault(*c.as_root);

  const std::map<std::string, FileBytes> before = RegularFiles(dir_);
  const FileBytes list_before = before.contains("ADDRESS.LST") ? before.at("ADDRESS.LST") : "";
  t.keys.Script(c.keys);
  switch (c.job) {
    case Job::kMaintenance: FileMaintenance(state); break;
    case Job::kExtract: ExtractRecords(state); break;
    case Job::kReset: RecalculateRecords(state); break;
    case Job::kBackups: Backups(state); break;
  }
  dos.ClearFaults();
  EXPECT_EQ(t.keys.remaining(), 0u) << "keys left over";
  if (c.message != nullptr) {
    EXPECT_TRUE(ScreenShowed(c.message)) << "never shown: " << c.message;
  }

  std::map<std::string, FileBytes> after = RegularFiles(dir_);
  after.erase("TEMP.NDX");  // the jobs' own scratch index
  switch (c.outcome) {
    case Outcome::kUnchanged:
      EXPECT_EQ(after, before);
      break;
    case Outcome::kCleaned: {
      ASSERT_TRUE(after.contains("ADDRESS.OLD"));
      EXPECT_EQ(after.at("ADDRESS.OLD"), list_before) << "the old list is not kept whole";
      std::multiset<FileBytes> cleaned;
      for (const auto& r : Records(after.at("ADDRESS.LST"))) cleaned.insert(Identity(r));
      for (const auto& r : Records(list_before)) {
        if (MaintenanceScreen(r) && !data::IsHeaderRecord(r)) {
          EXPECT_EQ(cleaned.count(Identity(r)), 1u) << "lost: " << LastName(r);
        }
      }
      break;
    }
    case Outcome::kExtracted: {
      EXPECT_EQ(after.at("ADDRESS.LST"), list_before);
      ASSERT_TRUE(after.contains("OUT.LST"));
      std::multiset<FileBytes> extracted;
      for (const auto& r : Records(after.at("OUT.LST"))) extracted.insert(Identity(r));
      for (const auto& r : Records(list_before)) {
        if (LastName(r).starts_with("SMITH")) {
          EXPECT_EQ(extracted.count(Identity(r)), 1u) << "left out: " << LastName(r);
        }
      }
      break;
    }
    case Outcome::kReset: {
      const std::vector<data::AddressRecord> old_records = Records(list_before);
      const std::vector<data::AddressRecord> new_records = Records(after.at("ADDRESS.LST"));
      ASSERT_EQ(new_records.size(), old_records.size());
      for (size_t i = 0; i < old_records.size(); ++i) {
        EXPECT_EQ(Identity(new_records[i]), Identity(old_records[i])) << "record " << i + 1;
      }
      break;
    }
  }
}

const host::Fault kEveryOpenFails{host::FaultOp::kOpen, 1, host::FaultKind::kIoError, true};
const host::Fault kEveryCreateFails{host::FaultOp::kCreate, 1, host::FaultKind::kIoError, true};
// The file opens for reading (the existence tests, the lock) but not for
// writing: the job's own open fails.
const host::Fault kResetOpenFails{host::FaultOp::kOpen, 3, host::FaultKind::kIoError, false};
const host::Fault kMaintenanceOpenFails{host::FaultOp::kOpen, 3, host::FaultKind::kIoError, false};

constexpr const char* kMaintain = "caddress{Enter}x";
constexpr const char* kMaintainRefused = "caddress{Enter}y{F1}";
// Every last name from A to ZZZZZZZZ: each address of the input.
constexpr const char* kExtract = "caddress{Enter}out{Enter}4{Enter}a{Enter}zzzzzzzz{Enter}";
constexpr const char* kExtractRefused = "caddress{Enter}y{F10}";
constexpr const char* kReset = "caddress{Enter}{Enter}{Enter}{Enter}";
constexpr const char* kResetRefused = "caddress{Enter}y{F10}";
constexpr const char* kInsuranceCopy = "address{Enter}byx";
constexpr const char* kComplete = " FILE MAINTENANCE COMPLETE ";
// A name that is there but is no readable list file.
const char* const kUnreadable = data::kUnreadableListMessage.data();

FileBytes CutPastHalf() { return Header() + Addresses(1, 3) + Addresses(4, 1).substr(0, 200); }
FileBytes CutBeforeHalf() { return Header() + Addresses(1, 3) + Addresses(4, 1).substr(0, 100); }
FileBytes GarbageTail() { return Header() + Addresses(1, 2) + RandomBytes(2 * data::kRecordLength, 7); }
FileBytes Empty() { return {}; }
FileBytes Random() { return RandomBytes(5 * data::kRecordLength + 50, 11); }
FileBytes NoHeader() { return Addresses(1, 3); }
FileBytes ImpossibleHeader() {
  data::AddressRecord header = data::MakeHeaderRecord(2147483647, 99999999);
  header.IdNumber = -77;
  return Image(header) + Addresses(1, 2);
}
FileBytes Sound() { return Header() + Addresses(1, 3); }

const ToolboxBadFileCase kCases[] = {
    // File maintenance: the repair keeps every sound address, the old list whole.
    {"maintain_cut_past_half", CutPastHalf, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_cut_before_half", CutBeforeHalf, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_garbage_tail", GarbageTail, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_zero_length", Empty, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_random_bytes", Random, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_no_header", NoHeader, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_impossible_header", ImpossibleHeader, Kind::kFile, Job::kMaintenance, kMaintain, kComplete, Outcome::kCleaned, {}},
    {"maintain_read_only_file", Sound, Kind::kReadOnlyFile, Job::kMaintenance, kMaintain,
     " CANNOT OPEN THE FILE - NOTHING CHANGED ", Outcome::kUnchanged, kMaintenanceOpenFails},
    {"maintain_unreadable_file", Sound, Kind::kUnreadableFile, Job::kMaintenance, kMaintainRefused, kUnreadable,
     Outcome::kUnchanged, kEveryOpenFails},
    {"maintain_read_only_folder", Sound, Kind::kReadOnlyFolder, Job::kMaintenance, kMaintain,
     " SORT FILE ERROR - YOUR FILE IS UNCHANGED ", Outcome::kUnchanged, kEveryCreateFails},
    // Extraction: the input is only read.
    {"extract_cut_past_half", CutPastHalf, Kind::kFile, Job::kExtract, kExtract, nullptr, Outcome::kExtracted, {}},
    {"extract_zero_length", Empty, Kind::kFile, Job::kExtract, kExtract, nullptr, Outcome::kExtracted, {}},
    {"extract_random_bytes", Random, Kind::kFile, Job::kExtract, kExtract, nullptr, Outcome::kExtracted, {}},
    {"extract_no_header", NoHeader, Kind::kFile, Job::kExtract, kExtract, nullptr, Outcome::kExtracted, {}},
    {"extract_directory", Empty, Kind::kDirectory, Job::kExtract, kExtractRefused, kUnreadable, Outcome::kUnchanged, {}},
    {"extract_fifo", Empty, Kind::kFifo, Job::kExtract, kExtractRefused, kUnreadable, Outcome::kUnchanged, {}},
    {"extract_read_only_file", Sound, Kind::kReadOnlyFile, Job::kExtract, kExtract, nullptr, Outcome::kExtracted, {}},
    {"extract_unreadable_file", Sound, Kind::kUnreadableFile, Job::kExtract, kExtractRefused, kUnreadable,
     Outcome::kUnchanged, kEveryOpenFails},
    {"extract_read_only_folder", Sound, Kind::kReadOnlyFolder, Job::kExtract, "caddress{Enter}out{Enter}y",
     " FILE ERROR - EXTRACTION STOPPED - NO OUTPUT FILE MADE ", Outcome::kUnchanged, kEveryCreateFails},
    // Reset: every record rewritten in place, none lost or moved.
    {"reset_cut_past_half", CutPastHalf, Kind::kFile, Job::kReset, kReset, nullptr, Outcome::kReset, {}},
    {"reset_cut_before_half", CutBeforeHalf, Kind::kFile, Job::kReset, kReset, nullptr, Outcome::kReset, {}},
    {"reset_zero_length", Empty, Kind::kFile, Job::kReset, kReset, nullptr, Outcome::kReset, {}},
    {"reset_random_bytes", Random, Kind::kFile, Job::kReset, kReset, nullptr, Outcome::kReset, {}},
    {"reset_no_header", NoHeader, Kind::kFile, Job::kReset, kReset, nullptr, Outcome::kReset, {}},
    {"reset_read_only_file", Sound, Kind::kReadOnlyFile, Job::kReset, "caddress{Enter}{Enter}{Enter}{Enter}y",
     " FILE ERROR - RESET STOPPED - YOUR FILE IS UNCHANGED ", Outcome::kUnchanged, kResetOpenFails},
    {"reset_unreadable_file", Sound, Kind::kUnreadableFile, Job::kReset, kResetRefused, kUnreadable,
     Outcome::kUnchanged, kEveryOpenFails},
    // The insurance copy: a drive that is not there changes nothing.
    {"insurance_drive_unmapped", Sound, Kind::kFile, Job::kBackups, kInsuranceCopy,
     " ERROR: DRIVE A: - NO SUCH DRIVE: ", Outcome::kUnchanged, {}},
    {"insurance_drive_mapped_to_nothing", Sound, Kind::kFile, Job::kBackups, kInsuranceCopy,
     " ERROR: DRIVE A: - OPEN DOOR: ", Outcome::kUnchanged, {}, ToolboxBadFileCase::DriveA::kMissing},
    {"insurance_drive_unreadable", Sound, Kind::kFile, Job::kBackups, kInsuranceCopy,
     " ERROR: DRIVE A: -- BAD DISK: ", Outcome::kUnchanged, kEveryCreateFails,
     ToolboxBadFileCase::DriveA::kUnreadable},
    {"restore_from_drive_mapped_to_nothing", Sound, Kind::kFile, Job::kBackups, "address{Enter}cyx",
     " ERROR: DRIVE A: - OPEN DOOR: ", Outcome::kUnchanged, {}, ToolboxBadFileCase::DriveA::kMissing},
};

INSTANTIATE_TEST_SUITE_P(Files, ToolboxBadFilesTest, ::testing::ValuesIn(kCases),
                         [](const auto& case_info) { return std::string(case_info.param.label); });

}  // namespace
}  // namespace zant::toolbox::testing
