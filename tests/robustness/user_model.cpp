/*
 * Builds what a list must hold from the user's actions alone, then compares a list file's bytes
 * with it. UserModel keeps records by ID, the form constants, the highest issued ID and an
 * optional header word that toolbox jobs set. AcceptRebuiltHighest clears that word once a rebuilt
 * header is accepted. CompareListWithModel decodes the file record by record: it checks the
 * header's highest-ID word against the pending word or the highest ID, checks erased slots against
 * a clean erased record, and compares every other record byte for byte with the model.
 */
#include "tests/robustness/user_model.h"

#include <algorithm>
#include <functional>
#include <span>

#include "data/dates.h"

namespace zant::robustness {
namespace {

// Fields 13 and 16 are the two phone numbers, and 12 and 15 their area codes, as in SetField.
bool IsPhoneField(int field) { return field == 13 || field == 16; }
bool IsAreaField(int field) { return field == 12 || field == 15; }

// The number formed by the digits left once the separators a user may type
// are taken out.
int32_t PhoneNumberOf(const std::string& text) {
  // Separators are removed before parsing, so "555.0199" becomes "5550199", from which
  // LeadingNumber reads the number.
  std::string digits;
  for (char c : text) {
    if (std::string_view("()/\\-. ").find(c) == std::string_view::npos) digits += c;
  }
  return static_cast<int32_t>(data::LeadingNumber(digits));
}

// Only ASCII a-z are raised; CP437 bytes above 127 pass through unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Trailing blanks go first. State is stored in upper case, area codes are narrowed to int16_t, and
// a field outside 6..18 changes nothing.
void SetField(data::AddressRecord& r, int field, const std::string& typed) {
  const std::string text = data::TrimTrailingSpaces(typed);
  switch (field) {
    case 6: data::SetText(r.Attention, text); break;
    case 7: data::SetText(r.Street, text); break;
    case 8: data::SetText(r.City, text); break;
    case 9: data::SetText(r.State, Upper(text)); break;
    case 10: data::SetText(r.ZipCode, text); break;
    case 11: data::SetText(r.Country, text); break;
    case 12: r.AreaCode1 = static_cast<int16_t>(data::LeadingNumber(text)); break;
    case 13: r.Phone1 = PhoneNumberOf(text); break;
    case 14: data::SetText(r.Extension1, text); break;
    case 15: r.AreaCode2 = static_cast<int16_t>(data::LeadingNumber(text)); break;
    case 16: r.Phone2 = PhoneNumberOf(text); break;
    case 17: data::SetText(r.Extension2, text); break;
    case 18: data::SetText(r.Comment, text); break;
    default: break;
  }
}

template <size_t N>
std::string Shown(const data::TextField<N>& field) {
  return data::TrimSpaces(data::FieldBytes(field));
}

// Bytes outside 32..126 print as \x and two hex digits: byte 130 gives 130>>4 = 8 and 130&15 = 2,
// so "\x82".
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (unsigned char c : text) {
    if (c < 32 || c > 126) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

// Every field of a record as text, for messages.
std::vector<std::pair<std::string, std::string>> FieldsOf(const data::AddressRecord& r) {
  // Text fields are quoted with their padding bytes, so a difference in blanks alone still shows.
  auto raw = [](const auto& f) { return Quoted(data::FieldBytes(f)); };
  return {{"IdNumber", std::to_string(r.IdNumber)},
          {"EntryDate", std::to_string(r.EntryDate)},
          {"LastMailDate", std::to_string(r.LastMailDate)},
          {"LastName", raw(r.LastName)},
          {"FirstName", raw(r.FirstName)},
          {"Attention", raw(r.Attention)},
          {"Street", raw(r.Street)},
          {"City", raw(r.City)},
          {"State", raw(r.State)},
          {"ZipCode", raw(r.ZipCode)},
          {"Country", raw(r.Country)},
          {"AreaCode1", std::to_string(r.AreaCode1)},
          {"Phone1", std::to_string(r.Phone1)},
          {"Extension1", raw(r.Extension1)},
          {"AreaCode2", std::to_string(r.AreaCode2)},
          {"Phone2", std::to_string(r.Phone2)},
          {"Extension2", raw(r.Extension2)},
          {"Comment", raw(r.Comment)},
          {"LabelCount", std::to_string(r.LabelCount)},
          {"reserved", std::to_string(r.reserved[0]) + "," + std::to_string(r.reserved[1])}};
}

// The names are never compared, because both vectors come from FieldsOf in the same order.
std::string Difference(const data::AddressRecord& expected, const data::AddressRecord& found) {
  const auto want = FieldsOf(expected);
  const auto got = FieldsOf(found);
  std::string out;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i].second != got[i].second) {
      out += " " + want[i].first + ": expected " + want[i].second + ", found " + got[i].second + ";";
    }
  }
  return out;
}

// The duplicate test and order of the toolbox: name, first name and street
// with trailing blanks off (merge: the name's leading ones too), a-z in upper
// case, run together and padded to 80.
std::string DuplicateKeyOf(const data::AddressRecord& r, bool name_trimmed_both = false) {
  // Example: last "Smith  ", first "Ann", street "1 Main" gives "SMITHANN1 MAIN", padded with
  // blanks to 80. A longer join is cut to 80.
  const std::string name = data::FieldBytes(r.LastName);
  std::string key = Upper((name_trimmed_both ? data::TrimSpaces(name) : data::TrimTrailingSpaces(name)) +
                          data::TrimTrailingSpaces(data::FieldBytes(r.FirstName)) +
                          data::TrimTrailingSpaces(data::FieldBytes(r.Street)));
  key.resize(80, ' ');
  return key;
}

bool SurvivesMaintenance(const data::AddressRecord& r) {
  const std::string name = data::TrimTrailingSpaces(data::FieldBytes(r.LastName));
  // A last name that is blank once trailing spaces are removed does not survive.
  if (name.empty()) return false;
  // Only a control code first is damage; accented letters are names.
  return static_cast<unsigned char>(r.LastName[0]) >= 32 && r.IdNumber <= 999999;
}

}  // namespace

// A zero number shows as empty text, as on the form.
std::string StoredFieldText(const data::AddressRecord& r, int field) {
  switch (field) {
    case 4: return Shown(r.LastName);
    case 5: return Shown(r.FirstName);
    case 6: return Shown(r.Attention);
    case 7: return Shown(r.Street);
    case 8: return Shown(r.City);
    case 9: return Shown(r.State);
    case 10: return Shown(r.ZipCode);
    case 11: return Shown(r.Country);
    case 12: return r.AreaCode1 == 0 ? "" : std::to_string(r.AreaCode1);
    case 13: return r.Phone1 == 0 ? "" : std::to_string(r.Phone1);
    case 14: return Shown(r.Extension1);
    case 15: return r.AreaCode2 == 0 ? "" : std::to_string(r.AreaCode2);
    case 16: return r.Phone2 == 0 ? "" : std::to_string(r.Phone2);
    case 17: return Shown(r.Extension2);
    case 18: return Shown(r.Comment);
    default: return "";
  }
}

int32_t UserModel::AddRecord(const std::string& last, const std::string& first, const FormTexts& form) {
  data::AddressRecord r;
  // The ID is one past highest_, which AcceptRebuiltHighest may have lowered.
  r.IdNumber = ++highest_;
  r.EntryDate = kToday;
  r.LastMailDate = data::kNoDateNumber;
  data::SetText(r.LastName, data::TrimTrailingSpaces(last));
  data::SetText(r.FirstName, data::TrimTrailingSpaces(first));
  // An untyped field takes the constant in force; after ClearConstants, that is "", which stores
  // blanks or zero.
  for (int field = 6; field <= 18; ++field) SetField(r, field, form.typed[field].value_or(constants_[field]));
  records_[r.IdNumber] = r;
  return r.IdNumber;
}

// at() throws for an ID the model does not hold. An untyped text field is rewritten from its
// trimmed shown text, so leading blanks are lost. Untyped phone and area numbers keep their stored
// value.
void UserModel::EditRecord(int32_t id, const FormTexts& form) {
  data::AddressRecord& r = records_.at(id);
  for (int field = 6; field <= 18; ++field) {
    if (form.typed[field]) {
      SetField(r, field, *form.typed[field]);
    } else if (!IsPhoneField(field) && !IsAreaField(field)) {
      // The form shows texts without their blanks; numbers keep their value.
      SetField(r, field, StoredFieldText(r, field));
    }
  }
}

void UserModel::EraseRecord(int32_t id) {
  records_.erase(id);
  erased_.insert(id);
}

void UserModel::LabelPrinted(int32_t id) {
  data::AddressRecord& r = records_.at(id);
  r.LastMailDate = kToday;
  ++r.LabelCount;
}

void UserModel::SetConstants(const FormTexts& form) {
  constants_ = {};
  for (int field = 6; field <= 18; ++field) constants_[field] = form.typed[field].value_or("");
}

// IDs in file_order that the model lacks, such as erased ones, are skipped, as are damaged records
// and every record whose duplicate key was already seen.
void UserModel::Maintain(const std::vector<int32_t>& file_order) {
  std::set<std::string> seen;
  std::map<int32_t, data::AddressRecord> kept;
  for (int32_t id : file_order) {
    const auto at = records_.find(id);
    if (at == records_.end() || !SurvivesMaintenance(at->second)) continue;
    if (!seen.insert(DuplicateKeyOf(at->second)).second) continue;
    kept[id] = at->second;
  }
  records_ = std::move(kept);
  erased_.clear();
  // The header word a toolbox job leaves stays pending until a rebuilt header is accepted.
  pending_header_ = data::kNoDateNumber;
}

void UserModel::ReplaceByMerge(const std::vector<data::AddressRecord>& merged) {
  // Name, first name and street in upper case, as the merge orders them.
  std::map<std::string, data::AddressRecord> by_key;
  for (const data::AddressRecord& r : merged) {
    if (!SurvivesMaintenance(r) || data::TrimSpaces(data::FieldBytes(r.LastName)).empty()) continue;
    // Iterating the map afterwards visits records in key order, so new IDs follow upper-case name
    // order: 1001, 1002 and so on.
    by_key.emplace(DuplicateKeyOf(r, true), r);  // the first one met stays
  }
  records_.clear();
  erased_.clear();
  int32_t id = 1000;
  for (auto& [key, r] : by_key) {
    r.IdNumber = ++id;
    records_[id] = r;
  }
  // With nothing kept, highest_ becomes 1000.
  highest_ = id;
  pending_header_ = data::kNoDateNumber;
}

void UserModel::KeepOnly(const std::function<bool(const data::AddressRecord&)>& passes) {
  std::erase_if(records_, [&passes](const auto& entry) { return !passes(entry.second); });
  pending_header_ = data::kNoDateNumber;
}

void UserModel::Reset(int32_t entry_date, int32_t last_mail_date, int16_t label_count) {
  for (auto& [id, r] : records_) {
    r.EntryDate = entry_date;
    r.LastMailDate = last_mail_date;
    r.LabelCount = label_count;
  }
  // A reset leaves last_mail_date as the header's word until the next accepted rebuild.
  pending_header_ = last_mail_date;
}

// The last map key is the largest live ID; an empty model gives 0.
int32_t UserModel::HighestLiveId() const { return records_.empty() ? 0 : records_.rbegin()->first; }

// While a word is pending, a header still holding it is accepted and changes nothing. Otherwise
// the header must equal the highest issued or highest live ID. For example, with highest_ 12 and
// live IDs up to 9, found 9 is taken and highest_ becomes 9, while found 10 is refused.
bool UserModel::AcceptRebuiltHighest(int32_t found) {
  if (pending_header_ && found == *pending_header_) return true;
  if (found != highest_ && found != HighestLiveId()) return false;
  highest_ = found;
  pending_header_.reset();
  return true;
}

std::string CompareListWithModel(const std::string& bytes, const UserModel& model) {
  if (bytes.size() % data::kRecordLength != 0) return "the list is " + std::to_string(bytes.size()) + " bytes long";
  // An empty file matches only a model with no records.
  if (bytes.empty()) return model.Records().empty() ? "" : "the list is empty";
  auto record_at = [&bytes](size_t n) {
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data() + n * data::kRecordLength);
    return data::DecodeRecord(std::span<const uint8_t>(image, data::kRecordLength));
  };
  const data::AddressRecord header = record_at(0);
  if (!data::IsHeaderRecord(header) || header.IdNumber != 0) return "record 1 is not the header";
  // The header keeps the highest ID in its LastMailDate field.
  const int32_t want_highest = model.PendingHeaderWord().value_or(model.HighestId());
  if (header.LastMailDate != want_highest) {
    return "the header holds highest ID " + std::to_string(header.LastMailDate) + ", expected " +
           std::to_string(want_highest);
  }
  std::set<int32_t> found;
  const size_t count = bytes.size() / data::kRecordLength;
  for (size_t n = 1; n < count; ++n) {
    const data::AddressRecord r = record_at(n);
    const std::string where = "record " + std::to_string(n + 1);
    if (data::IsHeaderRecord(r)) return where + " is a second header";
    if (data::IsErasedRecord(r)) {
      // The toolbox's reset writes its three values into erased slots too.
      data::AddressRecord bare = r;
      bare.EntryDate = data::kNoDateNumber;
      bare.LastMailDate = 0;
      bare.LabelCount = 0;
      if (data::EncodeRecord(bare) != data::EncodeRecord(data::MakeErasedRecord(-r.IdNumber))) {
        return where + " is not a clean erased record";
      }
      continue;
    }
    const auto expected = model.Records().find(r.IdNumber);
    if (expected == model.Records().end()) {
      // Comparing with a default record lists every field the stray record sets.
      return where + " holds ID " + std::to_string(r.IdNumber) + " that the user does not have:" +
             Difference(data::AddressRecord{}, r);
    }
    if (!found.insert(r.IdNumber).second) return where + " holds ID " + std::to_string(r.IdNumber) + " a second time";
    if (data::EncodeRecord(r) != data::EncodeRecord(expected->second)) {
      return where + " (ID " + std::to_string(r.IdNumber) + ") differs:" + Difference(expected->second, r);
    }
  }
  // Every ID the model holds must have been found in the file.
  for (const auto& [id, record] : model.Records()) {
    if (!found.count(id)) {
      return "ID " + std::to_string(id) + " (" + Quoted(data::FieldBytes(record.LastName)) + ") is missing from the list";
    }
  }
  return "";
}

}  // namespace zant::robustness
