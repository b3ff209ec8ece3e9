// Bad files under the working list's name: each is either refused with a
// plain message and left byte for byte as it was, or opened and repaired
// with every address it held still there. The run never hangs and F10 still
// ends it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

#include "index/btree/integrity.h"
#include "shell/file_error/file_error_screen.h"
#include "index/list/list_keys.h"
#include "shell/tests/shell_fixture.h"
#include "shell/workfile/choose_work_file.h"

namespace zant::shell::testing {
namespace {

namespace fs = std::filesystem;

// The raw bytes of a record exactly as the list file stores it.
std::string Image(const data::AddressRecord& record) {
  const data::RecordBytes bytes = data::EncodeRecord(record);
  return std::string(bytes.begin(), bytes.end());
}

// A live address whose last name and street carry the ID, so all the addresses differ and a lost
// one can be named in a failure message.
data::AddressRecord Address(int32_t id) {
  data::AddressRecord r;
  r.IdNumber = id;
  r.EntryDate = 20250101;
  r.LastMailDate = data::kNoDateNumber;
  data::SetText(r.LastName, "SMITH" + std::to_string(id));
  data::SetText(r.FirstName, "JOHN");
  data::SetText(r.Street, std::to_string(id) + " ELM STREET");
  data::SetText(r.Comment, "KEEP ME");
  return r;
}

std::string Header(int32_t highest_id, int32_t entry_date = data::kNoDateNumber) {
  return Image(data::MakeHeaderRecord(highest_id, entry_date));
}

std::string Addresses(int32_t first_id, int count) {
  std::string bytes;
  for (int32_t id = first_id; id < first_id + count; ++id) bytes += Image(Address(id));
  return bytes;
}

// Seeded, so each case writes the same bytes on every run and a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The record images of a list as the program counts them (a cut last
// record reads as its bytes followed by zeros).
std::vector<std::string> Slots(const std::string& file) {
  std::vector<std::string> slots;
  const int32_t count = data::RecordCountOfLength(static_cast<int64_t>(file.size()));
  for (int32_t n = 0; n < count; ++n) {
    // std::min keeps substr from throwing, should a slot start at or past the end of the file.
    std::string slot = file.substr(std::min(file.size(), static_cast<size_t>(n) * data::kRecordLength),
                                   data::kRecordLength);
    slot.resize(data::kRecordLength, '\0');
    slots.push_back(slot);
  }
  return slots;
}

data::AddressRecord Decode(const std::string& slot) {
  // The slot must hold at least kRecordLength bytes; every slot that Slots returns does.
  return data::DecodeRecord(std::span(reinterpret_cast<const uint8_t*>(slot.data()), data::kRecordLength));
}

// What the user has in the list: every slot that holds an address. The ID
// is left out: the repair may give a record whose ID another holds a new one.
std::multiset<std::string> AddressesIn(const std::string& file) {
  std::multiset<std::string> out;
  for (const std::string& slot : Slots(file)) {
    const bool blank = std::all_of(slot.begin(), slot.end(), [](char c) { return c == '\0'; });
    // Zeroed slots and slots that are not live records are not counted as addresses.
    if (blank || !data::IsLiveRecord(Decode(slot))) continue;
    // Dropping the first four bytes is what leaves the ID out; the failure message below puts four
    // zero bytes back in front to decode the name.
    out.insert(slot.substr(4));
  }
  return out;
}

// Every regular file of the directory, by name (a FIFO is never read).
std::map<std::string, std::string> RegularFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Anything that is not a regular file, such as a FIFO or a directory a case made, is left out
    // of the before and after comparison.
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadAll(entry.path());
  }
  return files;
}

// A file's modification time put back, so that a change made behind the
// program's back keeps the stamp the program trusts.
class KeepTime {
 public:
  // The time is read when the object is made, so it must be made before the file is rewritten; the
  // destructor puts the time back when the scope closes.
  explicit KeepTime(fs::path path) : path_(std::move(path)), time_(fs::last_write_time(path_)) {}
  ~KeepTime() { fs::last_write_time(path_, time_); }
  KeepTime(const KeepTime&) = delete;
  KeepTime& operator=(const KeepTime&) = delete;

 private:
  fs::path path_;
  fs::file_time_type time_;
};

enum class Outcome {
  kUnchanged,    // refused: every file as it was
  kRepaired,     // opened: every address kept, the indexes sound
  kErrorScreen,  // the file error screen: the list as it was, its indexes thrown away
};

class BadFilesTest;

struct BadFileCase;
// Declared before the struct so that gtest prints a case by its label.
void PrintTo(const BadFileCase& c, std::ostream* out);

struct BadFileCase {
  const char* label;
  // Builds the bad files in the test directory before the run and may use the fixture's helpers.
  void (*make)(BadFilesTest& test);
  const char* keys;
  const char* message;  // shown to the user
  Outcome outcome;
  // Root reads and writes whatever the permissions say: the same refusal is
  // then made by the DOS layer failing every open (or create).
  std::optional<host::Fault> as_root;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.label; }

class BadFilesTest : public ShellTest, public ::testing::WithParamInterface<BadFileCase> {
 public:
  void SetUp() override { ASSERT_TRUE(LoadScreens()); }
  void TearDown() override {
    // Owner permissions are added back on every path a case locked, and the drive mapping is
    // removed.
    for (const fs::path& path : locked_) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    ::unsetenv("ZANT_DRIVE_B");
  }

  void WriteList(const std::string& bytes) { host::testing::WriteFileBytes(dir_ / "ADDRESS.LST", bytes); }

  // A list of three addresses with the indexes a normal exit left.
  void ListWithTrustedIndexes() {
    // A clean open and an F10 exit leave indexes the next opening trusts. The ending and the shown
    // frames are then reset, so the case's own run starts fresh and its message check sees only
    // its own screens.
    WriteList(Header(3) + Addresses(1, 3));
    RunLoop("{Enter}Y{F10}Nx");
    app.Ending.reset();
    shown.frames.clear();
  }

  // The path is recorded so TearDown can give the owner's permissions back.
  void TakeAway(const fs::path& path, fs::perms perms) {
    fs::permissions(path, perms);
    locked_.push_back(path);
  }

  // Drive B: is pointed at a host path through ZANT_DRIVE_B, which TearDown unsets.
  void MapDriveB(const fs::path& path) { ::setenv("ZANT_DRIVE_B", path.c_str(), 1); }

  fs::path dir() const { return dir_; }

 private:
  std::vector<fs::path> locked_;
};

TEST_P(BadFilesTest, IsRefusedOrRepairedAndTheUserCanGoOn) {
  const BadFileCase& c = GetParam();
  c.make(*this);
  // Root ignores permissions, so a permission case that gives a fault has the DOS layer fail
  // instead.
  if (::geteuid() == 0 && c.as_root) dos.InjectFault(*c.as_root);
  // Taken after make and before the run; the list's bytes are kept apart for the repair check.
  const std::map<std::string, std::string> before = RegularFiles(dir_);
  const std::string list_before = before.contains("ADDRESS.LST") ? before.at("ADDRESS.LST") : "";

  RunLoop(c.keys);
  // Faults are cleared before the checks, so CheckIndexFile below reads through a DOS layer that
  // works.
  dos.ClearFaults();

  EXPECT_TRUE(shown.Showed(c.message)) << "never shown: " << c.message;
  // Every key script presses F10, so a run without an ending stopped short.
  ASSERT_TRUE(app.Ending.has_value()) << "the run did not end";
  const std::map<std::string, std::string> after = RegularFiles(dir_);
  switch (c.outcome) {
    case Outcome::kUnchanged:
      EXPECT_EQ(after, before);
      break;
    case Outcome::kErrorScreen: {
      // The error screen may drop both index files, but every other file, the list included, must
      // be as it was.
      std::map<std::string, std::string> kept = before;
      kept.erase("ADDRESS.NAM");
      kept.erase("ADDRESS.NUM");
      EXPECT_EQ(after, kept);
      break;
    }
    case Outcome::kRepaired: {
      const std::string list_after = after.contains("ADDRESS.LST") ? after.at("ADDRESS.LST") : "";
      const std::multiset<std::string> kept = AddressesIn(list_after);
      // Each address must be there as many times as before, so duplicates count too.
      for (const std::string& address : AddressesIn(list_before)) {
        EXPECT_EQ(kept.count(address), AddressesIn(list_before).count(address))
            << "an address was lost: " << Decode(std::string(4, '\0') + address).LastName.data();
      }
      const std::vector<std::string> slots = Slots(list_after);
      // An empty list after the run has no header to check.
      if (slots.empty()) break;
      const data::AddressRecord header = Decode(slots.front());
      EXPECT_EQ(data::TrimTrailingSpaces(data::FieldBytes(header.LastName)), data::kHeaderName);
      for (const std::string& slot : slots) {
        const data::AddressRecord r = Decode(slot);
        // The header's LastMailDate must not be below any live indexed ID, or a new record would
        // be handed an ID already in use.
        if (data::IsLiveRecord(r) && r.IdNumber <= index::kHighestIndexedId) {
          EXPECT_GE(header.LastMailDate, r.IdNumber) << "a new record would take an ID in use";
        }
      }
      for (const auto& [name, key_len, order] :
           {std::tuple{"ADDRESS.NAM", index::kNameKeyLength, index::kNameKeyOrder},
            std::tuple{"ADDRESS.NUM", index::kNumberKeyLength, index::kNumberKeyOrder}}) {
        // An index file may be absent after the run; only the ones that exist are checked for
        // B-tree soundness.
        if (!Exists(name)) continue;
        const index::IndexCheck check = index::CheckIndexFile(dos, name, key_len, order);
        EXPECT_TRUE(check.ok) << name << ": " << check.problem;
      }
      break;
    }
  }
}

constexpr const char* kRefusedKeys = "{Enter}{Enter}{F10}x";
constexpr const char* kOpenKeys = "{Enter}Y{F10}Nx";
constexpr const char* kOpenEmptyKeys = "{Enter}Y{F10}x";
// Used in the root runs of the permission cases, failing every open or every create.
const host::Fault kEveryOpenFails{host::FaultOp::kOpen, 1, host::FaultKind::kIoError, true};
const host::Fault kEveryCreateFails{host::FaultOp::kCreate, 1, host::FaultKind::kIoError, true};

// Each message must appear among the screens shown. The cut and random lists expect the count the
// repair reports: three addresses plus 100 bytes of a fourth give 3 records, but plus 200 bytes
// give 4, as the case names put the two cuts before and past half a record.
const BadFileCase kCases[] = {
    {"cut_before_half_a_record",
     [](BadFilesTest& t) { t.WriteList(Header(3) + Addresses(1, 3) + Image(Address(4)).substr(0, 100)); },
     kOpenKeys, " File Contains 3 Records ", Outcome::kRepaired, {}},
    {"cut_past_half_a_record",
     [](BadFilesTest& t) { t.WriteList(Header(4) + Addresses(1, 3) + Image(Address(4)).substr(0, 200)); },
     kOpenKeys, " File Contains 4 Records ", Outcome::kRepaired, {}},
    {"garbage_after_the_records",
     [](BadFilesTest& t) { t.WriteList(Header(2) + Addresses(1, 2) + RandomBytes(2 * data::kRecordLength, 7)); },
     kOpenKeys, " File Contains 4 Records ", Outcome::kRepaired, {}},
    {"zero_length", [](BadFilesTest& t) { t.WriteList(""); }, kOpenEmptyKeys, " File Contains 0 Records ",
     Outcome::kRepaired, {}},
    {"random_bytes", [](BadFilesTest& t) { t.WriteList(RandomBytes(5 * data::kRecordLength, 11)); }, kOpenKeys,
     " File Contains 4 Records ", Outcome::kRepaired, {}},
    {"random_bytes_off_the_grid", [](BadFilesTest& t) { t.WriteList(RandomBytes(1000, 13)); }, kOpenKeys,
     " File Contains 3 Records ", Outcome::kRepaired, {}},
    {"no_header", [](BadFilesTest& t) { t.WriteList(Addresses(1, 3)); }, kOpenKeys, " File Contains 2 Records ",
     Outcome::kRepaired, {}},
    {"one_address_without_header", [](BadFilesTest& t) { t.WriteList(Addresses(1, 1)); }, kOpenKeys,
     " File Contains 0 Records ", Outcome::kRepaired, {}},
    {"one_address_without_header_declined", [](BadFilesTest& t) { t.WriteList(Addresses(1, 1)); },
     "{Enter}N{F10}x", " File Contains 0 Records ", Outcome::kUnchanged, {}},
    {"header_and_a_cut_address",
     [](BadFilesTest& t) { t.WriteList(Header(1) + Image(Address(1)).substr(0, 200)); }, kOpenKeys,
     " File Contains 1 Records ", Outcome::kRepaired, {}},
    {"header_and_a_cut_address_declined",
     [](BadFilesTest& t) { t.WriteList(Header(1) + Image(Address(1)).substr(0, 200)); }, "{Enter}N{F10}x",
     " File Contains 1 Records ", Outcome::kUnchanged, {}},
    {"header_count_negative", [](BadFilesTest& t) { t.WriteList(Header(-5) + Addresses(3, 2)); }, kOpenKeys,
     " File Contains 2 Records ", Outcome::kRepaired, {}},
    {"header_count_above_999999", [](BadFilesTest& t) { t.WriteList(Header(1000000) + Addresses(1, 2)); },
     kOpenKeys, " File Contains 2 Records ", Outcome::kRepaired, {}},
    {"header_count_int32_max", [](BadFilesTest& t) { t.WriteList(Header(2147483647) + Addresses(1, 2)); },
     kOpenKeys, " File Contains 2 Records ", Outcome::kRepaired, {}},
    {"header_impossible_dates",
     [](BadFilesTest& t) {
       // An impossible entry date and a negative header ID must still open and be repaired.
       data::AddressRecord header = data::MakeHeaderRecord(2, 99999999);
       header.IdNumber = -77;
       t.WriteList(Image(header) + Addresses(1, 2));
     },
     kOpenKeys, " File Contains 2 Records ", Outcome::kRepaired, {}},
    {"index_header_garbage",
     [](BadFilesTest& t) {
       t.ListWithTrustedIndexes();
       // The stamp is kept, so the damaged index still looks trusted and is not rebuilt; the
       // garbage shows only when the index is read.
       KeepTime keep(t.dir() / "ADDRESS.NAM");
       host::testing::WriteFileBytes(t.dir() / "ADDRESS.NAM", RandomBytes(16, 3));
     },
     "{Enter}Y4", "ERROR: ZANT-2(Index 1) - INDEX FILE Or INDEX ARRAY PROBLEM ", Outcome::kErrorScreen, {}},
    {"index_points_outside_the_list",
     [](BadFilesTest& t) {
       t.ListWithTrustedIndexes();
       // The list shrinks to one address under its old stamp, so the trusted indexes point at
       // records that are gone.
       KeepTime keep(t.dir() / "ADDRESS.LST");
       t.WriteList(Header(3) + Addresses(1, 1));
     },
     "{Enter}YAB{Enter}{PgDn}4", "ERROR: ZANT-2(Browse 1) - INDEX FILE Or INDEX ARRAY PROBLEM ",
     Outcome::kErrorScreen, {}},
    {"index_nodes_garbage",
     [](BadFilesTest& t) {
       t.ListWithTrustedIndexes();
       const fs::path nam = t.dir() / "ADDRESS.NAM";
       KeepTime keep(nam);
       const std::string bytes = ReadAll(nam);
       // The first 16 bytes are kept and only the rest is scrambled, so the damage shows when
       // browsing reads the nodes.
       host::testing::WriteFileBytes(nam, bytes.substr(0, 16) + RandomBytes(bytes.size() - 16, 5));
     },
     "{Enter}YAB{Enter}4", "ERROR: ZANT-2(Browse 1) - ", Outcome::kErrorScreen, {}},
    {"index_is_a_fifo",
     [](BadFilesTest& t) {
       t.WriteList(Header(3) + Addresses(1, 3));
       // A FIFO under an index name must not block the run; the list is expected to open and be
       // repaired.
       ASSERT_EQ(::mkfifo((t.dir() / "ADDRESS.NAM").c_str(), 0666), 0);
     },
     kOpenKeys, " File Contains 3 Records ", Outcome::kRepaired, {}},
    {"index_is_a_directory",
     [](BadFilesTest& t) {
       t.WriteList(Header(3) + Addresses(1, 3));
       // A directory where an index file has to be created gives the cannot-create error.
       fs::create_directories(t.dir() / "ADDRESS.NUM");
     },
     "{Enter}Y4", "ERROR: ZANT-2(Index 2) - CANNOT CREATE INDEX FILE", Outcome::kErrorScreen, {}},
    {"directory", [](BadFilesTest& t) { fs::create_directories(t.dir() / "ADDRESS.LST"); }, kRefusedKeys,
     kCannotReadMessage.data(), Outcome::kUnchanged, {}},
    {"fifo", [](BadFilesTest& t) { ASSERT_EQ(::mkfifo((t.dir() / "ADDRESS.LST").c_str(), 0666), 0); },
     kRefusedKeys, kCannotReadMessage.data(), Outcome::kUnchanged, {}},
    {"perm_read_only_file",
     [](BadFilesTest& t) {
       t.WriteList(Header(2) + Addresses(1, 2));
       t.TakeAway(t.dir() / "ADDRESS.LST", fs::perms::owner_read | fs::perms::group_read);
     },
     kRefusedKeys, kCannotOpenMessage.data(), Outcome::kUnchanged,
     host::Fault{host::FaultOp::kOpen, 2, host::FaultKind::kIoError, false}},
    {"perm_unreadable_file",
     [](BadFilesTest& t) {
       t.WriteList(Header(2) + Addresses(1, 2));
       t.TakeAway(t.dir() / "ADDRESS.LST", fs::perms::none);
     },
     kRefusedKeys, kCannotReadMessage.data(), Outcome::kUnchanged, kEveryOpenFails},
    {"perm_read_only_folder",
     [](BadFilesTest& t) {
       t.WriteList(Header(2) + Addresses(1, 2));
       // With the folder read-only, the index files cannot be created, and every file stays as it
       // was.
       t.TakeAway(t.dir(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     "{Enter}Y4", "ERROR: ZANT-2(Index 1) - CANNOT CREATE INDEX FILE", Outcome::kUnchanged, kEveryCreateFails},
    {"drive_mapped_to_nothing", [](BadFilesTest& t) { t.MapDriveB(t.dir() / "no_such_folder"); },
     "b:list{Enter}{Enter}{F10}x", kCannotReadMessage.data(), Outcome::kUnchanged, {}},
    {"perm_drive_mapped_to_an_unreadable_folder",
     [](BadFilesTest& t) {
       fs::create_directories(t.dir() / "stick");
       host::testing::WriteFileBytes(t.dir() / "stick" / "LIST.LST", Header(1) + Addresses(1, 1));
       t.MapDriveB(t.dir() / "stick");
       // The list sits in the mapped folder, which is then made unreadable, so the list cannot be
       // read.
       t.TakeAway(t.dir() / "stick", fs::perms::none);
     },
     "b:list{Enter}{Enter}{F10}x", kCannotReadMessage.data(), Outcome::kUnchanged, kEveryOpenFails},
};

// A lookup that meets a key leading past the end of the list says no match
// and leaves the indexes unstamped at the exit: the next opening rebuilds.
TEST_F(BadFilesTest, AnIndexFoundDamagedIsNotTrustedAtTheNextOpening) {
  ListWithTrustedIndexes();
  {
    KeepTime keep(dir_ / "ADDRESS.LST");
    // The braces close the KeepTime scope, so the list's stamp is back before the run starts.
    WriteList(Header(3) + Addresses(1, 1));
  }
  RunLoop("{Enter}YAE2{Enter}{F10}Nx");
  EXPECT_TRUE(shown.Showed("NO MATCH FOUND"));
  // Index stamps that differ from the list's mean the next opening rebuilds the indexes.
  EXPECT_NE(StampSum("ADDRESS.NAM"), StampSum("ADDRESS.LST"));
  EXPECT_NE(StampSum("ADDRESS.NUM"), StampSum("ADDRESS.LST"));
}

// Each case is named by its label in the test output.
INSTANTIATE_TEST_SUITE_P(Files, BadFilesTest, ::testing::ValuesIn(kCases),
                         [](const auto& case_info) { return std::string(case_info.param.label); });

}  // namespace
}  // namespace zant::shell::testing
