// The one writer of a list's records: every added, rewritten or erased
// record goes through here together with its two index keys, the key of an
// erased slot and the header's highest ID. The steps keep an order in which
// a run stopped anywhere leaves the list whole, or its indexes marked in
// use so that the next opening rebuilds them (and with them the header).
// Screens gather texts and call it; the store holds no screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/address_file.h"
#include "index/list/list_indexes.h"

namespace zant::index {

// Location tags for the file error screen when an index cannot follow a
// change the address file already holds.
inline constexpr std::string_view kTagReuseSlot = "ZANT-2(SaveData 1)";
inline constexpr std::string_view kTagSaveName = "ZANT-2(SaveData 2)";
inline constexpr std::string_view kTagSaveNumber = "ZANT-2(SaveData 3)";
inline constexpr std::string_view kTagEraseName = "ZANT-2(DelRec 2)";
inline constexpr std::string_view kTagEraseNumber = "ZANT-2(DelRec 3)";
inline constexpr std::string_view kTagErasedKey = "ZANT-2(DelRec 4)";

// The name-index key of erased slot n: "ERASED|RECORD", 17 blanks and n as
// 4 little-endian bytes. The next new record takes the slot whose key is
// the smallest.
std::string ErasedSlotKey(int32_t record_number);

// Renews the mark of a list in use on its two index files (the stamp no real
// moment gives, 01/01/1980 00:00:00). False when an index file could not be
// marked; a missing one needs no mark, its absence alone makes the next
// opening rebuild. No list (an empty base name) or closed indexes: nothing
// to mark.
bool MarkIndexesInUse(host::Dos& dos, std::string_view base_name, const ListIndexes& indexes);

enum class StoreOutcome {
  kDone,
  // Nothing changed: no record, no key, no new highest ID. status holds the
  // DOS status (data::kStatusDiskFull for a full disk).
  kNotWritten,
  // The highest ID has reached the last one the number index holds.
  kListFull,
  // The address file holds the change but an index could not follow it:
  // tag and status are for the file error screen.
  kIndexFailed,
};

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::kDone;
  int status = 0;
  std::string_view tag;
  // The change reached the file but the disk did not confirm it.
  bool unconfirmed = false;
  int32_t slot = 0;  // the record's slot
};

// Works on the open list and indexes; base_name names the list's files for
// the in-use mark. The record buffer is the store's scratch: add, rewrite
// and erase leave it clear.
class ListStore {
 public:
  ListStore(data::AddressList& list, ListIndexes& indexes, std::string_view base_name)
      : list_(list), indexes_(indexes), base_name_(base_name) {}

  // A new record into the erased slot with the smallest key, else at the
  // end of the file, and highest_id + 1 into the header (highest_id follows
  // it). The record carries its own ID. The record and the header go to the
  // disk under one commit.
  StoreResult Add(const data::AddressRecord& record, int32_t& highest_id);
  // The address part of record n. The key fields keep their stored bytes,
  // so the slot's keys stay valid, and so do the dates and the label count:
  // texts read before a label was counted cannot take the count back.
  StoreResult Rewrite(int32_t n, const data::AddressRecord& edited);
  // Record n becomes an erased slot ("ERASED|RECORD", its ID negated); its
  // keys give way to the erased-slot key. A record that cannot be read is
  // not erased.
  StoreResult Erase(int32_t n);
  // A label printed for record n: LastMailDate := mail_date, LabelCount one
  // up (it stops at the top of its 16 bits rather than turning negative).
  // Keys do not change. A record that cannot be read is not written over.
  // Leaves the counted record in the buffer; returns the DOS status of the
  // read or of WriteRecord.
  int CountLabel(int32_t n, int32_t mail_date, data::Commit commit = data::Commit::kNow);
  // CountLabel for many labels at once: `records` holds a record's number
  // once for each label printed for it, in any order. Neighbouring records
  // are read and written back together (records between them unchanged), so
  // a run of labels costs a few calls rather than several a label. Nothing
  // is committed; the record buffer is not used. Tells how many labels were
  // counted and how many could not be (their record could not be read or
  // written).
  struct LabelTally {
    int counted = 0;
    int uncounted = 0;
  };
  LabelTally CountLabels(std::vector<int32_t> records, int32_t mail_date);

 private:
  bool MarkInUse() { return MarkIndexesInUse(list_.dos, base_name_, indexes_); }
  int32_t FreeSlot(std::string& key, data::AddressRecord& erased);
  StoreResult NotWritten(int status);
  StoreResult IndexFailed(std::string_view tag, int status);

  data::AddressList& list_;
  ListIndexes& indexes_;
  std::string base_name_;
};

}  // namespace zant::index
