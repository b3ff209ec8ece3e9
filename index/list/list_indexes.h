// The name (".NAM") and number (".NUM") indexes of the working list: opened
// when a list is chosen, trusted only while their date-and-time stamps equal
// the address file's, rebuilt from the address file otherwise, and the
// small lookups the record screens and reports use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/address_file.h"
#include "index/btree/btree.h"

namespace zant::index {

// Messages the caller's screen shows (WarningTone, AlertBox centred on row
// 10, then KeyCode -68 so that the program ends).
inline constexpr std::string_view kNoSpaceForListMessage = "NOT ENOUGH AVAILABLE DISK SPACE:";
inline constexpr std::string_view kNoSpaceForIndexesMessage = "NOT ENOUGH FREE DISK SPACE TO CREATE INDEX FILES:";
inline constexpr int kNoSpaceMessageRow = 10;
// PromptLine text while the indexes are rebuilt; the running record count
// goes at row 20, column 56, attribute 15, followed by a space.
inline constexpr std::string_view kRebuildPrompt = " CREATING ADDRESS INDEX FILES ";
inline constexpr int kCounterRow = 20;
inline constexpr int kCounterCol = 56;

// IDs above this are not indexed (the ID field is six digits wide): a list
// whose highest issued ID has reached it takes no new record.
inline constexpr int32_t kHighestIndexedId = 999999;
inline bool ListIsFull(int32_t highest_id) { return highest_id >= kHighestIndexedId; }

// Bytes free needed to start a new address file.
inline constexpr int32_t kNewListFreeBytes = 5000;
// Records the rebuild reads per block.
inline constexpr int32_t kRebuildBlockRecords = 2048;
// The rebuild reports its counter after this many records (and at the end).
inline constexpr int32_t kCounterInterval = 1024;

// Location tags for the file error screen.
inline constexpr std::string_view kTagOpenNames = "ZANT-2(Index 1)";
inline constexpr std::string_view kTagOpenNumbers = "ZANT-2(Index 2)";
inline constexpr std::string_view kTagInsertName = "ZANT-2(Index 3)";
inline constexpr std::string_view kTagInsertNumber = "ZANT-2(Index 4)";
// The address file could not be read, or the rebuilt indexes not written.
inline constexpr std::string_view kTagRebuildRead = "ZANT-2(Index 5)";

struct ListIndexes {
  IndexWorkArea names;
  IndexWorkArea numbers;
  bool open = false;
  int32_t HighestId = 0;   // highest issued ID number
  // A lookup met a node the engine could not use, or a key leading outside
  // the address file: these indexes must not be trusted at the next opening.
  bool damaged = false;
  std::string NameKey;     // shared key strings of BuildListKeys
  std::string NumberKey;
  // Sounds ErrorBeep (PreviousName at the first name); may be empty.
  std::function<void()> error_beep;
};

// The three files of a list: base name + ".LST", ".NAM", ".NUM".
struct ListFileNames {
  std::string list, names, numbers;
};
ListFileNames FileNamesOf(std::string_view base_name);
// True when the three files carry one date-and-time stamp: the indexes are
// trusted at the next opening.
bool StampsAgree(host::Dos& dos, const ListFileNames& files);

// What the caller's screen does while the indexes are rebuilt.
struct RebuildScreen {
  // PromptLine kRebuildPrompt and hide the cursor.
  std::function<void()> begin;
  // The running record counter; called every kCounterInterval records and
  // once at the end, never per record.
  std::function<void(int32_t count)> counter;
};

enum class OpenOutcome {
  kOpened,             // the indexes were trusted and opened
  kRebuilt,            // the indexes were rebuilt
  kNoSpaceForList,     // kNoSpaceForListMessage; nothing changed
  kNoSpaceForIndexes,  // kNoSpaceForIndexesMessage; the indexes are open and empty
  kFatal,              // go to the file error screen with tag and status
};

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::kOpened;
  std::string_view tag;   // for kFatal
  int status = 0;         // the engine's status for kFatal
  int32_t renumbered = 0;  // records given a fresh ID because theirs was taken
};

// Runs when the working list's address file is open in list.ListHandle.
OpenResult OpenListIndexes(data::AddressList& list, ListIndexes& indexes, std::string_view base_name,
                           const RebuildScreen& screen);
// Rebuilds both (open, empty) indexes from the address file and rewrites the
// header record with the highest ID found.
OpenResult RebuildListIndexes(data::AddressList& list, ListIndexes& indexes, const RebuildScreen& screen);
void CloseListIndexes(ListIndexes& indexes, int& status);
// Closes both open indexes with every byte of theirs written and flushed to
// the disk, as indexes must be before their stamps say they match the
// list: 0 or a status.
int CommitAndClose(host::Dos& dos, ListIndexes& indexes);

// Keys of the record buffer and list.RecordNumber into indexes.NameKey and
// indexes.NumberKey.
void BuildListKeys(data::AddressList& list, ListIndexes& indexes);

// The lookups leave the engine's status in list.Status and the data word in
// list.RecordNumber. A key whose record number lies outside the address file
// gives kIndexBadFile; that and every engine failure mark the indexes
// damaged.
void FindName(data::AddressList& list, ListIndexes& indexes);
void NextName(data::AddressList& list, ListIndexes& indexes, std::string& key);
// NextName for a walk during which the address file keeps record_count
// records (nothing is added or cut): the count is not asked of the file at
// every step.
void NextName(data::AddressList& list, ListIndexes& indexes, std::string& key, int32_t record_count);
// Steps back until the record number differs from the current one.
void PreviousName(data::AddressList& list, ListIndexes& indexes, std::string& key);
// Clears the record buffer and reads the record when the ID is found.
void FindNumber(data::AddressList& list, ListIndexes& indexes, std::string_view key);

void ClearFieldTexts(data::AddressList& list);

}  // namespace zant::index
