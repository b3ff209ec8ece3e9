// What a list must hold after what the user did, worked out from the user's
// actions alone: the address records by ID number (their 264 bytes as the
// program must store them) and the highest ID number issued.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/address_record.h"

namespace zant::robustness {

// Texts of form fields 6 to 18, as the user typed them (CP437 bytes).
struct FormTexts {
  std::array<std::optional<std::string>, 21> typed;  // [6..18]; empty: kept as shown
};

class UserModel {
 public:
  static constexpr int32_t kToday = 20250314;

  // A new record saved from the form: name texts, then 6 to 18 with the
  // constants in force for the fields the user kept.
  int32_t AddRecord(const std::string& last, const std::string& first, const FormTexts& form);
  // An edit saved through the form (fields the user did not retype are kept
  // as the form showed them).
  void EditRecord(int32_t id, const FormTexts& form);
  void EraseRecord(int32_t id);
  // One mailing label printed for the record.
  void LabelPrinted(int32_t id);

  void SetConstants(const FormTexts& form);
  void ClearConstants() { constants_ = {}; }
  const std::array<std::string, 21>& Constants() const { return constants_; }

  // File maintenance of the toolbox: erased and damaged records dropped,
  // duplicates (name, first name, street) after the first in `file_order`.
  void Maintain(const std::vector<int32_t>& file_order);
  // A rebuild of the indexes may have set the highest issued ID from the
  // records; `found` is the header's value: taken when it is one of the two.
  bool AcceptRebuiltHighest(int32_t found);
  // A merge's output: `merged` (the first input's records, then the
  // second's, in file order) without damaged and duplicate records, in name
  // order with new IDs from 1001.
  void ReplaceByMerge(const std::vector<data::AddressRecord>& merged);
  // An extraction's output: the records that pass, IDs kept, a new header.
  void KeepOnly(const std::function<bool(const data::AddressRecord&)>& passes);
  // The toolbox's reset: three values in every record.
  void Reset(int32_t entry_date, int32_t last_mail_date, int16_t label_count);
  // The header's highest-ID word as a toolbox job left it, until the
  // program opens the list and rebuilds its indexes.
  std::optional<int32_t> PendingHeaderWord() const { return pending_header_; }

  const std::map<int32_t, data::AddressRecord>& Records() const { return records_; }
  int32_t HighestId() const { return highest_; }
  int32_t HighestLiveId() const;

 private:
  std::map<int32_t, data::AddressRecord> records_;
  std::set<int32_t> erased_;
  std::array<std::string, 21> constants_{};
  int32_t highest_ = 0;
  std::optional<int32_t> pending_header_;
};

// The first difference between the list's bytes and the model, or "".
std::string CompareListWithModel(const std::string& list_bytes, const UserModel& model);

// What a form field shows for a stored record (leading and trailing blanks
// off, numbers as decimal text).
std::string StoredFieldText(const data::AddressRecord& record, int field);

}  // namespace zant::robustness
