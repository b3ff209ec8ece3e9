// A working list in a scratch directory with its indexes open, the memory
// PC with the real display screens, and the program-wide state on top: what
// the tests of the record screens and of the reports start from.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/address_file.h"
#include "data/dates.h"
#include "host/dos.h"
#include "kit/testing/test_console.h"
#include "host/testing/scratch_dir.h"
#include "index/btree/integrity.h"
#include "index/list/list_indexes.h"
#include "index/list/list_keys.h"
#include "index/list/list_store.h"
#include "screens/display_screens.h"
#include "state/app.h"

namespace zant::tests {

class OpenListTest : public ::testing::Test {
 protected:
  OpenListTest() = default;
  // The list in the given file space: in memory, it can be cut off from
  // power (see host/testing/power_cut.h).
  explicit OpenListTest(host::FileSpace space) : dos(space), in_memory_(space == host::FileSpace::kMemory) {}

  void SetUp() override {
    t.time.Set(host::DateTime{2026, 3, 14, 9, 30, 0});
    std::vector<std::string> candidates{ZANT_SCREENS_FILE};
    ASSERT_EQ(screens::LoadScreens(t.con, candidates, loaded), screens::LoadStatus::kOk);
    screens::InstallShowScreen(t.con, loaded, [this] {
      return screens::StatusFacts{app.FileName, data::RecordCount(app.list)};
    });
    app.FileName = "MAIL.LST";
    app.FileError = [this](std::string_view tag, int status) { file_errors.emplace_back(tag, status); };
    OpenList();
  }
  void TearDown() override { CloseList(); }

  std::string Base() const { return in_memory_ ? std::string("MAIL") : dir.File("MAIL"); }
  std::string NamesFile() const { return Base() + ".NAM"; }
  std::string NumbersFile() const { return Base() + ".NUM"; }

  // Opens (creating when missing) the list and its indexes.
  void OpenList() {
    if (dos.FileExists(Base() + ".LST") == 0) {
      host::Handle created = data::kNoHandle;
      ASSERT_EQ(dos.CreateFile(Base() + ".LST", 0, created), 0);
      dos.CloseFile(created);
    }
    ASSERT_EQ(dos.OpenFile(Base() + ".LST", 2, 2, app.list.ListHandle), 0);
    const index::OpenResult opened = index::OpenListIndexes(app.list, app.indexes, Base(), {});
    ASSERT_TRUE(opened.outcome == index::OpenOutcome::kOpened || opened.outcome == index::OpenOutcome::kRebuilt);
    ReadHighestId();
  }
  void CloseList() {
    int status = 0;
    index::CloseListIndexes(app.indexes, status);
    if (app.list.ListHandle != data::kNoHandle) dos.CloseFile(app.list.ListHandle);
    app.list.ListHandle = data::kNoHandle;
  }
  // Throws the index files away and opens again: a rebuild from the file.
  void Rebuild() {
    CloseList();
    dos.DeleteFile(NamesFile());
    dos.DeleteFile(NumbersFile());
    OpenList();
  }

  void ReadHighestId() {
    data::ReadRecord(app.list, 1);
    app.HighestId = app.list.Record.LastMailDate > 0 ? app.list.Record.LastMailDate : 0;
    app.list.Record = data::AddressRecord{};
  }

  // The texts of a new person as the form leaves them before saving.
  data::FieldTexts NewPersonTexts(const std::string& last, const std::string& first = "",
                                  const std::string& city = "") const {
    data::FieldTexts texts{};
    texts[1] = std::to_string(app.HighestId + 1);
    texts[2] = "03/14/26";
    texts[3] = std::string(data::kNoDate);
    texts[4] = last;
    texts[5] = first;
    texts[8] = city;
    texts[19] = "0";
    return texts;
  }
  // Adds a record through the list store, the one writer of a list.
  int32_t StoreNew(const data::FieldTexts& texts) {
    index::ListStore store(app.list, app.indexes, app.BaseName);
    const index::StoreResult stored = store.Add(data::RecordOfTexts(texts), app.HighestId);
    EXPECT_EQ(stored.outcome, index::StoreOutcome::kDone);
    return stored.slot;
  }
  int32_t AddPerson(const std::string& last, const std::string& first = "", const std::string& city = "") {
    return StoreNew(NewPersonTexts(last, first, city));
  }

  data::AddressRecord Stored(int32_t n) {
    data::ReadRecord(app.list, n);
    data::AddressRecord record = app.list.Record;
    app.list.Record = data::AddressRecord{};
    return record;
  }

  // The keys of an index file as (key, data word), checked for structure.
  std::map<std::string, uint32_t> KeysOf(const std::string& file, int key_len) {
    const index::IndexCheck check = index::CheckIndexFile(dos, file, key_len, 20, true);
    EXPECT_TRUE(check.ok) << check.problem;
    return {check.entries.begin(), check.entries.end()};
  }
  std::map<std::string, uint32_t> NameKeys() { return KeysOf(NamesFile(), index::kNameKeyLength); }
  std::map<std::string, uint32_t> NumberKeys() { return KeysOf(NumbersFile(), index::kNumberKeyLength); }

  std::string Field(int row, int col, int length) const {
    std::string text = t.Text(row, col, length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '_')) text.pop_back();
    return text;
  }

  host::testing::ScratchDirectory dir;
  kit::TestConsole t;
  host::Dos dos;
  screens::DisplayScreens loaded;
  state::App app{t.con, dos};
  std::vector<std::pair<std::string, int>> file_errors;

 private:
  bool in_memory_ = false;
};

}  // namespace zant::tests
