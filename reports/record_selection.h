// Which records the mailing labels take: all of them, or a range of one of
// five fields (last name, city, state, ZIP code, area code).
#pragma once

#include <string>
#include <string_view>

#include "data/address_record.h"
#include "reports/print_session.h"

namespace zant::reports {

struct LabelSelection {
  bool AllRecords = true;
  char Category = 0;      // 'A' to 'E' when !AllRecords
  std::string LowValue;   // as typed, upper-cased, blanks kept
  std::string HighValue;  // as typed, upper-cased, blanks kept
  std::string HighPrefix; // HighValue without trailing blanks
  int Across = 0;         // labels across: 1, 2 or 3
};

inline constexpr std::string_view kLowHigherError =
    "***** ERROR: 'Low' Value Is HIGHER Than The 'High' Value *****";

inline constexpr std::string_view kAcrossQuestion = " Number Of LABELS 'Across'? (1/2/3): ";

// The whole dialogue: all or by category, labels across (unless the
// sheet will decide), and the range. False when the report ends (F1/F10;
// KeyCode tells which).
bool ChooseLabelSelection(PrintSession& session, LabelSelection& selection, bool ask_across = true);
// The labels across, asked until a digit is given; false on F1/F10.
bool AskAcross(kit::Console& con, int& across);

// Where the walk over the name index starts (34 characters).
std::string LabelStartKey(const LabelSelection& selection);

enum class LabelVerdict { kAccept, kSkip, kStop };
// For a live record (header and erased ones are skipped by the walk).
LabelVerdict AcceptForLabel(const LabelSelection& selection, const data::AddressRecord& record);

// The number formed by an optional sign and the digits after any leading
// blanks (saturated at the long range); 0 when there are none.
long LeadingSignedNumber(std::string_view text);

}  // namespace zant::reports
