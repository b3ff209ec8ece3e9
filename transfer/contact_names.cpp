/*
 * Fills a SourceRow's last name, first name and attention fields from the name parts of one
 * contact. SettleNames first appends a middle name to the first name. It then handles an
 * organisation's own card, a person of an organisation, or a lone whole name that ReadWholeName
 * splits. Prefixes and suffixes gathered on the way are joined by JoinPrefix and JoinSuffix only
 * when every word is a known title and the result fits the field. Any text that is dropped or
 * reinterpreted leaves a not_kept entry or a note tagged with its source.
 */
#include "transfer/contact_names.h"

#include <algorithm>
#include <vector>

#include "transfer/cp437_text.h"

namespace zant::transfer {
namespace {

// Field widths are measured in CP437 characters after conversion, through Cp437Length.
constexpr size_t kLastNameWidth = 30;
constexpr size_t kFirstNameWidth = 20;

// Lower-case letters only: "Ph.D." and "phd" agree.
std::string Word(std::string_view text) {
  // Only letters survive, lower-cased, so "Ph.D." and "Jr.," become "phd" and "jr".
  std::string out;
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool IsOneOf(std::string_view token, std::initializer_list<std::string_view> words) {
  const std::string word = Word(token);
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsPrefix(std::string_view token) {
  return IsOneOf(token, {"dr", "mr", "mrs", "ms", "miss", "mx", "prof", "rev", "sir", "dame", "fr"});
}

bool IsSuffix(std::string_view token) {
  return IsOneOf(token, {"jr", "sr", "ii", "iii", "iv", "v", "phd", "md", "esq", "dds", "cpa", "jd", "rn"});
}

bool IsCompanyWord(std::string_view token) {
  return IsOneOf(token, {"inc", "incorporated", "corp", "corporation", "llc", "llp", "ltd", "limited", "gmbh", "co",
                         "company", "plc", "ag", "sa", "bv", "pty", "lp"});
}

std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t at = 0;
  // Splits on spaces only, and runs of spaces make no empty tokens: "a  b " gives "a" and "b".
  while (at < text.size()) {
    const size_t begin = text.find_first_not_of(' ', at);
    if (begin == std::string_view::npos) break;
    const size_t end = std::min(text.find(' ', begin), text.size());
    tokens.emplace_back(text.substr(begin, end - begin));
    at = end;
  }
  return tokens;
}

std::string Joined(const std::vector<std::string>& tokens, size_t from, size_t to) {
  std::string out;
  // Joins tokens[from, to) with single spaces, and returns empty when from equals to.
  for (size_t i = from; i < to; ++i) out += (out.empty() ? "" : " ") + tokens[i];
  return out;
}

// Strips every trailing comma and space, so "Lee," becomes "Lee".
std::string WithoutTrailingComma(std::string text) {
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text;
}

size_t Cp437Length(const std::string& utf8) {
  bool changed = false;
  // The length counted is that of the CP437 text, not of the UTF-8 bytes.
  return Utf8ToCp437(utf8, changed).size();
}

void Note(SourceRow& row, const std::string& source, const std::string& text) { row.notes.emplace_back(source, text); }

// Whether every word of `text` ("Dr.", "Jr., PhD") passes `known`.
bool AllWords(std::string_view text, bool (*known)(std::string_view)) {
  // Commas become spaces, so "Jr., PhD" splits into two words. Text that holds no words fails.
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  const std::vector<std::string> words = Tokens(spaced);
  return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) { return known(w); });
}

// A known prefix goes before the first name (the field holds "first name
// or title") and a known suffix after the last, each when it fits; any
// other is noted as not kept, never joined to a name.
void JoinPrefix(SourceRow& row, const SourceValue& prefix) {
  if (prefix.second.empty()) return;
  if (!AllWords(prefix.second, IsPrefix)) {
    row.not_kept.push_back(prefix);
    return;
  }
  std::string& first = row.values[Slot(Field::kFirstName)];
  // "Dr" and "Ann" make "Dr Ann", six characters, which fits the 20-wide field.
  const std::string joined = first.empty() ? prefix.second : prefix.second + " " + first;
  if (Cp437Length(joined) > kFirstNameWidth) {
    row.not_kept.emplace_back(prefix.first, prefix.second);
    return;
  }
  first = joined;
  // The first name takes the prefix's source only when it had no source of its own.
  if (row.sources[Slot(Field::kFirstName)].empty()) row.sources[Slot(Field::kFirstName)] = prefix.first;
}

void JoinSuffix(SourceRow& row, const SourceValue& suffix) {
  if (suffix.second.empty()) return;
  if (!AllWords(suffix.second, IsSuffix)) {
    row.not_kept.push_back(suffix);
    return;
  }
  std::string& last = row.values[Slot(Field::kLastName)];
  const std::string joined = last + " " + suffix.second;
  // A suffix is never joined to an empty last name.
  if (last.empty() || Cp437Length(joined) > kLastNameWidth) {
    row.not_kept.emplace_back(suffix.first, suffix.second);
    return;
  }
  last = joined;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A whole name with no last name beside it.
void ReadWholeName(SourceRow& row, const SourceValue& full, SourceValue& prefix, SourceValue& suffix) {
  std::vector<std::string> tokens = Tokens(full.second);
  if (tokens.empty()) return;
  // A last word such as "Inc." marks a business, whose whole text becomes the last name with no
  // split.
  if (IsCompanyWord(tokens.back())) {
    PutValue(row, Field::kLastName, full.first, full.second);
    Note(row, full.first,
         Quote(full.second) + " taken whole as a business name (" + Quote(tokens.back()) + " names a company)");
    return;
  }
  // Prefixes are peeled from the front and suffixes from the back only while at least two tokens
  // remain. For example, "Dr. Ann Lee Jr." gives first name "Ann" and last name "Lee".
  size_t begin = 0, end = tokens.size();
  std::vector<std::string> prefixes, suffixes;
  while (end - begin > 1 && IsPrefix(tokens[begin])) prefixes.push_back(tokens[begin++]);
  while (end - begin > 1 && IsSuffix(tokens[end - 1])) suffixes.insert(suffixes.begin(), tokens[--end]);
  // Drops the comma of "Lee, Jr." once the suffix has been peeled off.
  tokens[end - 1] = WithoutTrailingComma(tokens[end - 1]);
  const std::string last = tokens[end - 1];
  const std::string first = Joined(tokens, begin, end - 1);
  PutValue(row, Field::kLastName, full.first, last);
  PutValue(row, Field::kFirstName, full.first, first);
  // Titles found in the text are used only when the caller passed none.
  if (!prefixes.empty() && prefix.second.empty()) prefix = {full.first, Joined(prefixes, 0, prefixes.size())};
  if (!suffixes.empty() && suffix.second.empty()) suffix = {full.first, Joined(suffixes, 0, suffixes.size())};
  // A one-token name leaves prefix and suffix for SettleNames to join. Longer names join them here
  // and then clear them, so SettleNames's final joins do nothing.
  if (tokens.size() > 1) {
    JoinPrefix(row, prefix);
    JoinSuffix(row, suffix);
    prefix = suffix = {};
    Note(row, full.first,
         Quote(full.second) + " read as first name " + Quote(row.values[Slot(Field::kFirstName)]) + ", last name " +
             Quote(row.values[Slot(Field::kLastName)]));
  }
}

}  // namespace

void SettleNames(SourceRow& row, const NameParts& names) {
  const size_t last = Slot(Field::kLastName);
  SourceValue prefix = names.prefix, suffix = names.suffix;
  // The middle name is appended to the first name, after a space when the first name is not empty.
  if (!names.middle.second.empty()) {
    std::string& first = row.values[Slot(Field::kFirstName)];
    first += (first.empty() ? "" : " ") + names.middle.second;
  }
  if (!names.company.second.empty()) {
    // A person is read only while the last name is still empty and the full name differs word for
    // word from the company name.
    if (row.values[last].empty() && !names.full.second.empty() &&
        Tokens(names.full.second) != Tokens(names.company.second)) {
      // A person of the organisation: the person's name, the company on
      // the attention line.
      ReadWholeName(row, names.full, prefix, suffix);
    }
    // Still empty after that, the row is the organisation's own card.
    if (row.values[last].empty()) {
      // An organisation's own card: its name whole as the business name,
      // its units on the attention line.
      PutValue(row, Field::kLastName, names.company.first, names.company.second);
      PutValue(row, Field::kAttention, names.company_units.first, names.company_units.second);
    } else {
      const std::string units = names.company_units.second;
      // Company "Acme" with units "Sales" gives the attention line "Acme, Sales".
      PutValue(row, Field::kAttention, names.company.first,
               names.company.second + (units.empty() ? "" : ", " + units));
    }
  } else if (!names.full.second.empty() && row.values[last].empty()) {
    ReadWholeName(row, names.full, prefix, suffix);
  }
  // Joins any titles still pending, whether passed in or left by a one-token whole name.
  JoinPrefix(row, prefix);
  JoinSuffix(row, suffix);
}

}  // namespace zant::transfer
