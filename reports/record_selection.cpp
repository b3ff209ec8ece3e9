/*
 * Asks which records the label reports print and judges each record against that choice.
 * ChooseLabelSelection walks the screens: all records or a category, the labels across when asked
 * for, then a category letter and a low and high value. The low and high values are asked again
 * until low is not above high. LabelStartKey gives the key a scan starts from. AcceptForLabel
 * answers accept, skip or stop for each record, and only the last-name category ever stops.
 */
#include "reports/record_selection.h"

#include <array>
#include <climits>

#include "data/address_record.h"
#include "data/upper_case.h"
#include "forms/report_screen.h"

namespace zant::reports {
namespace {

struct CategoryInfo {
  char letter;
  std::string_view menu_line;
  std::string_view prefix;
};

// Order matters: a letter's index is its distance from 'A', and its menu row is 7 plus twice that
// index.
constexpr std::array<CategoryInfo, 5> kCategories{{
    {'A', " A - LAST NAME     Labels For A Range Of Last Names ", " LAST NAME: "},
    {'B', " B - CITY OR TOWN  Labels For A Range Of Cities     ", " CITIES:    "},
    {'C', " C - STATES        Labels For A Range Of States     ", " STATES:    "},
    {'D', " D - ZIP CODES     Labels For A Range Of Zip Codes  ", " ZIP CODES: "},
    {'E', " E - AREA CODES    Labels For A Range Of Area Codes ", " AREA CODE: "},
}};

void AllOrCategoryScreen(kit::Console& con) {
  forms::ReportScreen(con);
  kit::DrawBox(con, 3, 19, 5, 62, kit::kAttrWhiteOnCyan, kit::kAttrWhite);
  kit::PrintCentred(con, "PRINT ADDRESS MAILING LABELS", 4, kit::kAttrWhite);
  forms::CenteredBox(con, 8, 14, 44, kit::kAttrWhiteOnCyan);
  kit::PrintCentred(con, "A - Labels For 'ALL' Addresses       ", 10, kit::kAttrYellow);
  kit::PrintCentred(con, "B - Labels By Category (Zip/City/Etc)", 12, kit::kAttrYellow);
  forms::FunctionKeyBar(con);
}

void CategoryScreen(kit::Console& con) {
  forms::ReportScreen(con);
  kit::DrawBox(con, 1, 25, 3, 56, kit::kAttrWhite, kit::kAttrWhite);
  forms::CenteredBox(con, 5, 17, 60, kit::kAttrWhiteOnCyan);
  kit::PrintCentred(con, "PRINT LABELS BY CATEGORY", 2, kit::kAttrWhite);
  for (size_t i = 0; i < kCategories.size(); ++i)
    kit::PrintCentred(con, kCategories[i].menu_line, 7 + 2 * static_cast<int>(i), kit::kAttrYellow);
  forms::FunctionKeyBar(con);
}

// One end of the range. False when F1 or F10 ended it.
bool AskValue(kit::Console& con, std::string_view prompt, int col, std::string& value) {
  kit::PromptLine(con, prompt);
  con.Reply.clear();
  int width = 8;
  kit::EditField(con, con.Reply, width, 20, col, kit::kClassAll, false, kit::kAttrYellow);
  if (kit::IsLeaveKey(con.KeyCode)) return false;
  // Upper-cased so that it compares with the upper-cased fields regardless of how it was typed.
  value = data::UpperCase(con.Reply);
  return true;
}

}  // namespace

// Skips leading blanks, takes one optional sign, then digits up to the first other character: "
// -12x" gives -12, no digits give 0, and a number too long for long gives LONG_MAX or LONG_MIN.
long LeadingSignedNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (LONG_MAX - 9) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

bool AskAcross(kit::Console& con, int& across) {
  // A question ended without a digit would print nothing while still
  // counting a label, so it is asked again.
  do {
    kit::ErrorBeep(con);
    kit::PromptLine(con, kAcrossQuestion);
    kit::GetChoice(con, "123");
    if (kit::IsLeaveKey(con.KeyCode)) return false;
  } while (con.Reply.empty());
  // The only digits GetChoice accepted here are 1 to 3, so this is 1, 2 or 3.
  across = con.Reply[0] - '0';
  return true;
}

bool ChooseLabelSelection(PrintSession& session, LabelSelection& selection, bool ask_across) {
  kit::Console& con = session.app.con;
  selection = LabelSelection{};
  char all_or_category = 0;
  while (all_or_category == 0) {
    AllOrCategoryScreen(con);
    kit::PromptLine(con, " Enter The 'LETTER' Of Your Choice: ");
    kit::ShowCursor(con, true);
    kit::GetChoice(con, "AB");
    if (kit::IsLeaveKey(con.KeyCode)) return false;
    const std::string choice = con.Reply;
    if (ask_across && !AskAcross(con, selection.Across)) return false;
    // Any other reply, such as an empty one from Esc, shows the screen again.
    if (choice == "A" || choice == "B") all_or_category = choice[0];
  }
  if (all_or_category == 'A') {
    selection.AllRecords = true;
    return true;
  }
  selection.AllRecords = false;
  CategoryScreen(con);
  do {
    kit::PromptLine(con, " Enter The 'LETTER' Of Your Selection: ");
    kit::GetChoice(con, "ABCDE");
    if (kit::IsLeaveKey(con.KeyCode)) return false;
  } while (con.Reply.empty());
  selection.Category = con.Reply[0];
  const std::string prefix(kCategories[static_cast<size_t>(selection.Category - 'A')].prefix);
  for (;;) {
    if (!AskValue(con, prefix + "Enter LOWEST Value:          ", 53, selection.LowValue)) return false;
    if (!AskValue(con, prefix + " Enter HIGHEST Value:          ", 54, selection.HighValue)) return false;
    // The high value without trailing blanks, the prefix the last-name stop test compares against.
    selection.HighPrefix = data::TrimTrailingSpaces(selection.HighValue);
    // Byte-wise string order: "ADAMS" to "SMITH" passes, while "SMITH" to "ADAMS" brings the error
    // and both questions again.
    if (selection.LowValue <= selection.HighValue) return true;
    kit::WarningTone(con);
    kit::AlertBox(con, kLowHigherError, 16, 0);
    if (kit::IsLeaveKey(con.KeyCode)) return false;
  }
}

std::string LabelStartKey(const LabelSelection& selection) {
  // Every other choice starts from 34 blanks.
  if (selection.AllRecords || selection.Category != 'A') return std::string(34, ' ');
  // The smallest key that begins with the name: padding with blanks would
  // start after a name that has no first name, whose key carries the
  // record number's bytes (below a blank) right after it.
  std::string key = data::TrimTrailingSpaces(selection.LowValue);
  // "SMITH" becomes "SMITH" followed by 29 zero bytes, 34 in all.
  key.resize(34, '\0');
  return key;
}

LabelVerdict AcceptForLabel(const LabelSelection& selection, const data::AddressRecord& record) {
  if (selection.AllRecords) return LabelVerdict::kAccept;
  // '|' sorts above letters, digits and the blank, so a field that begins with the high value
  // still falls within range: with high "SM", "SMITH" is below "SM|" and accepted.
  const std::string high_bound = selection.HighValue + "|";
  const auto in_range = [&](const std::string& field, const std::string& high) {
    return field < selection.LowValue || field > high ? LabelVerdict::kSkip : LabelVerdict::kAccept;
  };
  switch (selection.Category) {
    case 'A': {
      const std::string last = data::UpperCase(data::FieldBytes(record.LastName));
      // A name whose first letters sort above the high prefix ends the run instead of being
      // skipped: with high "SM", "SNOW" gives "SN" > "SM" and kStop.
      if (last.substr(0, selection.HighPrefix.size()) > selection.HighPrefix) return LabelVerdict::kStop;
      return in_range(last, high_bound);
    }
    case 'B':
      return in_range(data::UpperCase(data::FieldBytes(record.City)), high_bound);
    case 'C':
      return in_range(data::UpperCase(data::FieldBytes(record.State)), high_bound);
    case 'D':
      // Zip codes get no '|' bound: with high "123", "12345" sorts above it and is skipped.
      return in_range(data::TrimTrailingSpaces(data::FieldBytes(record.ZipCode)), selection.HighValue);
    case 'E': {
      // Area codes compare as numbers: low "200" and high "300" accept 212. A blank value reads as
      // 0.
      const long area = record.AreaCode1;
      return area < LeadingSignedNumber(selection.LowValue) || area > LeadingSignedNumber(selection.HighValue)
                 ? LabelVerdict::kSkip
                 : LabelVerdict::kAccept;
    }
    default:
      // A category letter outside A to E accepts no record.
      return LabelVerdict::kSkip;
  }
}

}  // namespace zant::reports
