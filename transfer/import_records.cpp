/*
 * Turns one source row, from this program's own columns or another program's, into an address
 * record, or refuses it, and writes a report line for each value it changed, cut or left out.
 * BuildRecord walks a RowBuilder through the fields in a fixed order: names and address text, then
 * State, ZIP and country, dates, the row's own telephone columns, other programs' telephones,
 * numbers that only fit in the comment, and the label count. ID and entry date come last, read
 * only when the rules keep the file's own values. A refused row gives no record; the builder's
 * checks refuse only in a strict import, and a row without a last name is refused in any import.
 */
#include "transfer/import_records.h"

#include <algorithm>
#include <climits>

#include "data/dates.h"
#include "transfer/cp437_text.h"
#include "transfer/phone_number.h"
#include "transfer/places.h"
#include "transfer/report_text.h"

namespace zant::transfer {
namespace {

// Digits and the separators the record's own telephone columns allow.
bool IsDialDigits(std::string_view text) {
  // Empty text passes. The separators match those that DigitsValue skips.
  return text.find_first_not_of("0123456789 ()-./\\") == std::string_view::npos;
}

// Unlike IsDialDigits, empty text fails.
bool IsAllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Holds references to the row, the rules and the report, so it must not outlive them.
// other_phones_ collects numbers across ForeignPhone calls until KeepOtherPhones writes them.
class RowBuilder {
 public:
  RowBuilder(const SourceRow& row, const BuildRules& rules, ImportReport& report)
      : row_(row), rules_(rules), report_(report) {}

  // The value of a text field in CP437, cut to `width`; false when a strict
  // import refuses the row.
  template <size_t N>
  bool Text(Field field, data::TextField<N>& target) {
    // The value and the name of its source column share one Slot index.
    return TextValue(row_.values[Slot(field)], row_.sources[Slot(field)], target);
  }

  template <size_t N>
  bool TextValue(const std::string& utf8, const std::string& source, data::TextField<N>& target) {
    bool changed = false;
    // `changed` is set when the text could not be kept as written. The note shows what was stored
    // by converting it back to UTF-8.
    std::string text = Utf8ToCp437(utf8, changed);
    if (changed) {
      Note(source, Quoted(utf8) + " stored as " + Quoted(Cp437ToUtf8(text)));
    }
    // Length is measured after conversion, in CP437 bytes. Example with N = 15 and a 20-character
    // city: a strict import refuses the row; otherwise the first 15 characters are kept and the
    // other 5 are reported. The cut part is taken before the resize.
    if (text.size() > N) {
      const std::string cut = Cp437ToUtf8(text.substr(N));
      if (rules_.strict) {
        Refuse(source, Quoted(Cp437ToUtf8(text)) + " is longer than its " + std::to_string(N) + " characters");
        return false;
      }
      text.resize(N);
      Note(source, "cut to " + std::to_string(N) + " characters, " + Quoted(cut) + " left out");
    }
    data::SetText(target, text);
    return true;
  }

  // Our own columns: the area code stands apart, the number is digits.
  bool OwnPhone(Field area_field, Field number_field, int16_t& area, int32_t& number) {
    const std::string& area_text = row_.values[Slot(area_field)];
    const std::string& number_text = row_.values[Slot(number_field)];
    // Example: "(212)" and "555-0100" give 212 and 5550100. A letter, or more than 12 digits,
    // gives -1; text with no digits gives 0.
    const long long a = DigitsValue(area_text);
    const long long n = DigitsValue(number_text);
    if (a < 0 || a > SHRT_MAX || n < 0 || n > INT32_MAX) {
      // The report names the area column, or the number column when no column filled the area.
      // Outside a strict import, area and number are left as they were.
      return Unusable(row_.sources[Slot(area_field)].empty() ? row_.sources[Slot(number_field)]
                                                             : row_.sources[Slot(area_field)],
                      Quoted(area_text) + " " + Quoted(number_text));
    }
    area = static_cast<int16_t>(a);
    number = static_cast<int32_t>(n);
    return true;
  }

  // A telephone of another program: a North American number fills the
  // next free pair of telephone fields; any other is kept as written for
  // the comment.
  void ForeignPhone(const SourceValue& phone, std::string_view region, data::AddressRecord& record,
                    bool (&filled)[2]) {
    PhoneNumber parts;
    // A number the parser cannot read is kept to be written into the comment.
    if (!ParsePhone(phone.second, region, parts)) {
      other_phones_.push_back(phone);
      return;
    }
    // BuildRecord has already marked the pairs that its own columns or extensions hold, so a
    // foreign number never overwrites them. A third number is reported and dropped.
    const int slot = !filled[0] ? 0 : !filled[1] ? 1 : -1;
    if (slot < 0) {
      Note(phone.first, Quoted(phone.second) + " not kept: two telephones are kept");
      return;
    }
    filled[slot] = true;
    (slot == 0 ? record.AreaCode1 : record.AreaCode2) = static_cast<int16_t>(parts.area_code);
    (slot == 0 ? record.Phone1 : record.Phone2) = parts.number;
    data::TextField<6>& extension = slot == 0 ? record.Extension1 : record.Extension2;
    if (parts.extension.empty()) return;
    // An extension already in the field, for example from an extension column, wins over the
    // parsed one.
    if (!TrimSpacesOf(extension).empty()) {
      Note(phone.first, "extension " + Quoted(parts.extension) + " not kept: the extension field is filled");
      return;
    }
    bool changed = false;
    const std::string text = Utf8ToCp437(parts.extension, changed);
    // The extension must convert unchanged and fit the field (6 characters), or it is left out.
    if (changed || text.size() > extension.size()) {
      Note(phone.first, "extension " + Quoted(parts.extension) + " cannot be stored and was left out");
      return;
    }
    data::SetText(extension, text);
  }

  // The numbers that are not North American, after the comment: each as
  // written ("Tel +64 9 555 0000") while the comment has room for all of
  // it, else named as left out.
  void KeepOtherPhones(data::TextField<67>& comment) {
    if (other_phones_.empty()) return;
    // The comment is trimmed of trailing blanks, and each number is added after "; ". A number
    // that does not fit is skipped, but a shorter one after it can still fit.
    std::string text = data::TrimTrailingSpaces(std::string_view(comment.data(), comment.size()));
    for (const SourceValue& phone : other_phones_) {
      bool changed = false;
      const std::string tel = Utf8ToCp437("Tel " + std::string(data::TrimSpaces(phone.second)), changed);
      const std::string joined = text.empty() ? tel : text + "; " + tel;
      if (joined.size() > comment.size()) {
        Note(phone.first, Quoted(phone.second) +
                              " left out: not a North American number, and the comment has no room for it");
        continue;
      }
      text = joined;
      Note(phone.first, Quoted(phone.second) + " is not a North American number: kept in the comment as " +
                            Quoted(Cp437ToUtf8(tel)));
    }
    data::SetText(comment, text);
  }

  // A country that names the home country is left out, so that domestic
  // labels print none; it is counted, not reported row by row.
  bool Country(std::string_view home_country, data::TextField<15>& target) {
    const std::string& text = row_.values[Slot(Field::kCountry)];
    // Only a known home country is compared, and no per-row note is written; Finish in the import
    // reports the count.
    if (!home_country.empty() && !text.empty() && CountryCode(text) == home_country) {
      data::SetText(target, "");
      ++report_.home_country_dropped;
      return true;
    }
    return Text(Field::kCountry, target);
  }

  // A two-letter State is kept as written. A longer one is a region whose
  // code a label needs: US, Canadian and Australian names and
  // abbreviations become their codes; any other region is never cut to
  // two letters but left out and named.
  bool State(std::string_view country_code, data::TextField<2>& target) {
    const std::string& text = row_.values[Slot(Field::kState)];
    const std::string& source = row_.sources[Slot(Field::kState)];
    bool changed = false;
    const std::string stored = Utf8ToCp437(data::TrimSpaces(text), changed);
    // Empty text, or text of at most two characters when trimmed that converts unchanged, is
    // stored as an ordinary text field.
    if (text.empty() || (stored.size() <= target.size() && !changed)) return Text(Field::kState, target);
    // Regions are looked up only for a domestic address (no country) or a country that has region
    // codes. Example: "California" with country "US" becomes "CA".
    const bool coded = country_code.empty() || HasRegionCodes(country_code);
    const std::optional<RegionMatch> region = coded ? FindRegion(text, country_code) : std::nullopt;
    if (region && region->code.size() <= target.size()) {
      data::SetText(target, region->code);
      Note(source, Quoted(text) + " stored as " + Quoted(region->code) + " (" + region->name + ")");
      return true;
    }
    const std::string why = region ? "its code " + Quoted(region->code) + " does not fit the two-letter State field"
                                   : "the State field holds two-letter codes";
    if (rules_.strict) {
      Refuse(source, "region " + Quoted(text) + " cannot be stored: " + why);
      return false;
    }
    // Outside a strict import the State is blanked rather than cut to its first two letters.
    data::SetText(target, "");
    Note(source, "region " + Quoted(text) + " not stored: " + why);
    return true;
  }

  // A US ZIP+4 written as nine digits gets its dash.
  bool Zip(std::string_view country_code, data::TextField<10>& target) {
    const std::string& text = row_.values[Slot(Field::kZip)];
    // Example: "123456789" becomes "12345-6789". This applies only to domestic or US addresses.
    if ((country_code.empty() || country_code == "US") && text.size() == 9 && IsAllDigits(text)) {
      const std::string dashed = text.substr(0, 5) + "-" + text.substr(5);
      data::SetText(target, dashed);
      Note(row_.sources[Slot(Field::kZip)], Quoted(text) + " stored as " + Quoted(dashed));
      return true;
    }
    return Text(Field::kZip, target);
  }

  // An empty value leaves `target` as it was. A value above `highest` cannot be stored. Example:
  // "1 000" reads as 1000, while "1,000" cannot be read, because a comma is not a separator.
  bool Number(Field field, int32_t& target, int32_t highest) {
    const std::string& text = row_.values[Slot(field)];
    if (text.empty()) return true;
    const long long value = DigitsValue(text);
    if (value < 0 || value > highest) return Unusable(row_.sources[Slot(field)], Quoted(text));
    target = static_cast<int32_t>(value);
    return true;
  }

  bool Date(Field field, int32_t& target) {
    const std::string& text = row_.values[Slot(field)];
    if (text.empty()) return true;
    // Text that is not a date cannot be stored; outside a strict import the field keeps its
    // default.
    const auto date = DateOfText(text);
    if (!date) return Unusable(row_.sources[Slot(field)], Quoted(text) + " is not a date");
    target = *date;
    return true;
  }

  // Refusals count in `refused` and notes count in `changed`; both add one report line.
  void Refuse(std::string_view source, const std::string& why) {
    report_.Add(row_.row, source, "row refused: " + why);
    ++report_.refused;
  }

  void Note(std::string_view source, const std::string& what) {
    report_.Add(row_.row, source, what);
    ++report_.changed;
  }

 private:
  // A value that no field can hold: refused in a strict import, else left
  // out and reported.
  bool Unusable(std::string_view source, const std::string& text) {
    if (rules_.strict) {
      Refuse(source, text + " cannot be stored");
      return false;
    }
    Note(source, text + " cannot be stored and was left out");
    return true;
  }

  // With at most 12 digits, stoll cannot overflow; each caller checks its own upper bound.
  static long long DigitsValue(std::string_view text) {
    std::string digits;
    for (const char c : text) {
      if (c >= '0' && c <= '9') {
        digits += c;
      } else if (std::string_view(" ()-./\\").find(c) == std::string_view::npos) {
        return -1;
      }
    }
    if (digits.empty()) return 0;
    if (digits.size() > 12) return -1;
    return std::stoll(digits);
  }

  template <size_t N>
  static std::string TrimSpacesOf(const data::TextField<N>& field) {
    return data::TrimSpaces(std::string_view(field.data(), N));
  }

  const SourceRow& row_;
  const BuildRules& rules_;
  ImportReport& report_;
  std::vector<SourceValue> other_phones_;  // numbers kept as written
};

}  // namespace

// Example: row 7 with column "Phone" gives "row 7, Phone: ..."; an empty column is omitted
// together with its comma.
void ImportReport::Add(int row, std::string_view column, std::string_view text) {
  lines.push_back("row " + std::to_string(row) + (column.empty() ? "" : ", " + std::string(column)) + ": " +
                  std::string(text));
}

std::optional<data::AddressRecord> BuildRecord(const SourceRow& row, const BuildRules& rules, ImportReport& report) {
  // Every row is counted, including rows that are refused.
  ++report.rows;
  RowBuilder b(row, rules, report);
  if (data::TrimSpaces(row.values[Slot(Field::kLastName)]).empty()) {
    b.Refuse("", "no last name or business name");
    return std::nullopt;
  }
  data::AddressRecord record;
  // Defaults are set first, so a date column that is empty leaves them in place.
  record.EntryDate = rules.today;
  record.LastMailDate = data::kNoDateNumber;
  // The contact's own country decides how its numbers and region read;
  // without one the address is domestic.
  const std::string& country = row.values[Slot(Field::kCountry)];
  // An unrecognised country gives "?"; its numbers then fall back to the home country's rules.
  const std::string country_code = country.empty() ? rules.home_country : CountryCode(country).value_or("?");
  const std::string phone_region = country_code == "?" ? rules.home_country : country_code;
  // The program's own columns are stored as written; another program's State, ZIP and country are
  // normalised first.
  const auto address_ok = [&] {
    return row.own ? b.Text(Field::kState, record.State) && b.Text(Field::kZip, record.ZipCode) &&
                         b.Text(Field::kCountry, record.Country)
                   : b.State(country_code, record.State) && b.Zip(country_code, record.ZipCode) &&
                         b.Country(rules.home_country, record.Country);
  };
  // The checks short-circuit: the first refusal stops the row, and later fields are neither
  // checked nor reported.
  const bool ok = b.Text(Field::kLastName, record.LastName) && b.Text(Field::kFirstName, record.FirstName) &&
                  b.Text(Field::kAttention, record.Attention) && b.Text(Field::kStreet, record.Street) &&
                  b.Text(Field::kCity, record.City) && address_ok() &&
                  b.Text(Field::kExtension1, record.Extension1) && b.Text(Field::kExtension2, record.Extension2) &&
                  b.Text(Field::kComment, record.Comment) && b.Date(Field::kLastMailed, record.LastMailDate);
  if (!ok) return std::nullopt;
  bool filled[2] = {false, false};
  const Field own[2][2] = {{Field::kAreaCode1, Field::kPhone1}, {Field::kAreaCode2, Field::kPhone2}};
  std::vector<SourceValue> phones = row.phones;
  for (int i = 0; i < 2; ++i) {
    if (row.values[Slot(own[i][0])].empty() && row.values[Slot(own[i][1])].empty()) continue;
    // A "Phone 1" column of another program: a number as it writes them.
    if (!row.own && row.values[Slot(own[i][0])].empty() && !IsDialDigits(row.values[Slot(own[i][1])])) {
      const auto at = static_cast<std::ptrdiff_t>(std::min(phones.size(), static_cast<size_t>(i)));
      phones.insert(phones.begin() + at, {row.sources[Slot(own[i][1])], row.values[Slot(own[i][1])]});
      continue;
    }
    // The pair is marked before the check, so it stays reserved even when the number is left out.
    filled[i] = true;
    if (!b.OwnPhone(own[i][0], own[i][1], i == 0 ? record.AreaCode1 : record.AreaCode2,
                    i == 0 ? record.Phone1 : record.Phone2)) {
      return std::nullopt;
    }
  }
  // An extension of our own columns holds its telephone's place.
  filled[0] = filled[0] || !row.values[Slot(Field::kExtension1)].empty();
  filled[1] = filled[1] || !row.values[Slot(Field::kExtension2)].empty();
  for (const SourceValue& phone : phones) b.ForeignPhone(phone, phone_region, record, filled);
  b.KeepOtherPhones(record.Comment);
  int32_t count = 0;
  // The limit SHRT_MAX lets the count fit the 16-bit field.
  if (!b.Number(Field::kLabelCount, count, SHRT_MAX)) return std::nullopt;
  record.LabelCount = static_cast<int16_t>(count);
  if (rules.keep_own_values) {
    // IDs up to 999999 are read from the file.
    if (!b.Date(Field::kEntryDate, record.EntryDate) || !b.Number(Field::kId, record.IdNumber, 999999)) {
      return std::nullopt;
    }
    if (row.values[Slot(Field::kEntryDate)].empty()) record.EntryDate = rules.today;
  }
  // Checked again on the stored field, because the first check looked at the raw input.
  if (data::TrimSpaces(std::string_view(record.LastName.data(), record.LastName.size())).empty()) {
    b.Refuse("", "no last name or business name");
    return std::nullopt;
  }
  // Notes on unmapped values and the source's own notes are added only once the record is
  // accepted.
  for (const SourceValue& value : row.not_kept)
    b.Note(value.first, Quoted(value.second) + " not kept: no field for it");
  for (const SourceValue& value : row.notes) b.Note(value.first, value.second);
  return record;
}

}  // namespace zant::transfer
