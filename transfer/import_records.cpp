#include "transfer/import_records.h"

#include <climits>

#include "data/dates.h"
#include "transfer/cp437_text.h"
#include "transfer/phone_number.h"

namespace zant::transfer {
namespace {

// A value in the report: quoted, its line breaks and tabs shown as escapes
// so that every entry stays on one line.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

class RowBuilder {
 public:
  RowBuilder(const SourceRow& row, const BuildRules& rules, ImportReport& report)
      : row_(row), rules_(rules), report_(report) {}

  // The value of a text field in CP437, cut to `width`; false when a strict
  // import refuses the row.
  template <size_t N>
  bool Text(Field field, data::TextField<N>& target) {
    return TextValue(row_.values[Slot(field)], row_.sources[Slot(field)], target);
  }

  template <size_t N>
  bool TextValue(const std::string& utf8, const std::string& source, data::TextField<N>& target) {
    bool changed = false;
    std::string text = Utf8ToCp437(utf8, changed);
    if (changed) {
      Note(source, Quoted(utf8) + " stored as " + Quoted(Cp437ToUtf8(text)));
    }
    if (text.size() > N) {
      const std::string cut = text.substr(N);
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

  bool Phone(Field area_field, Field number_field, Field extension_field, int16_t& area, int32_t& number,
             data::TextField<6>& extension, std::vector<SourceValue>& spare) {
    const std::string& area_text = row_.values[Slot(area_field)];
    std::string number_text = row_.values[Slot(number_field)];
    std::string source = row_.sources[Slot(number_field)];
    if (number_text.empty() && !spare.empty()) {
      number_text = spare.front().second;
      source = spare.front().first;
      spare.erase(spare.begin());
    }
    if (!Text(extension_field, extension)) return false;
    if (!area_text.empty()) {
      // Our own columns: the area code stands apart, the number is digits.
      const long long a = DigitsValue(area_text);
      const long long n = DigitsValue(number_text);
      if (a < 0 || a > SHRT_MAX || n < 0 || n > INT32_MAX) {
        return Unusable(row_.sources[Slot(area_field)], Quoted(area_text) + " " + Quoted(number_text));
      }
      area = static_cast<int16_t>(a);
      number = static_cast<int32_t>(n);
      return true;
    }
    if (number_text.empty()) return true;
    PhoneNumber phone;
    if (!ParsePhone(number_text, phone)) return Unusable(source, Quoted(number_text));
    area = static_cast<int16_t>(phone.area_code);
    number = phone.number;
    if (!phone.extension.empty()) {
      if (TrimSpacesOf(extension).empty()) {
        data::SetText(extension, phone.extension);
      } else {
        Note(source, "extension " + Quoted(phone.extension) + " not kept: the extension field is filled");
      }
    }
    return true;
  }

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
    const auto date = DateOfText(text);
    if (!date) return Unusable(row_.sources[Slot(field)], Quoted(text) + " is not a date");
    target = *date;
    return true;
  }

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
};

}  // namespace

void ImportReport::Add(int row, std::string_view column, std::string_view text) {
  lines.push_back("row " + std::to_string(row) + (column.empty() ? "" : ", " + std::string(column)) + ": " +
                  std::string(text));
}

std::optional<data::AddressRecord> BuildRecord(const SourceRow& row, const BuildRules& rules, ImportReport& report) {
  ++report.rows;
  RowBuilder b(row, rules, report);
  if (data::TrimSpaces(row.values[Slot(Field::kLastName)]).empty()) {
    b.Refuse("", "no last name or business name");
    return std::nullopt;
  }
  data::AddressRecord record;
  record.EntryDate = rules.today;
  record.LastMailDate = data::kNoDateNumber;
  std::vector<SourceValue> spare_phones = row.phones;
  const bool ok =
      b.Text(Field::kLastName, record.LastName) && b.Text(Field::kFirstName, record.FirstName) &&
      b.Text(Field::kAttention, record.Attention) && b.Text(Field::kStreet, record.Street) &&
      b.Text(Field::kCity, record.City) && b.Text(Field::kState, record.State) &&
      b.Text(Field::kZip, record.ZipCode) && b.Text(Field::kCountry, record.Country) &&
      b.Phone(Field::kAreaCode1, Field::kPhone1, Field::kExtension1, record.AreaCode1, record.Phone1,
              record.Extension1, spare_phones) &&
      b.Phone(Field::kAreaCode2, Field::kPhone2, Field::kExtension2, record.AreaCode2, record.Phone2,
              record.Extension2, spare_phones) &&
      b.Text(Field::kComment, record.Comment) && b.Date(Field::kLastMailed, record.LastMailDate);
  if (!ok) return std::nullopt;
  int32_t count = 0;
  if (!b.Number(Field::kLabelCount, count, SHRT_MAX)) return std::nullopt;
  record.LabelCount = static_cast<int16_t>(count);
  if (rules.keep_own_values) {
    if (!b.Date(Field::kEntryDate, record.EntryDate) || !b.Number(Field::kId, record.IdNumber, 999999)) {
      return std::nullopt;
    }
    if (row.values[Slot(Field::kEntryDate)].empty()) record.EntryDate = rules.today;
  }
  if (data::TrimSpaces(std::string_view(record.LastName.data(), record.LastName.size())).empty()) {
    b.Refuse("", "no last name or business name");
    return std::nullopt;
  }
  for (const SourceValue& phone : spare_phones) b.Note(phone.first, Quoted(phone.second) + " not kept: two telephones are kept");
  for (const SourceValue& value : row.not_kept) b.Note(value.first, Quoted(value.second) + " not kept: no field for it");
  return record;
}

}  // namespace zant::transfer
