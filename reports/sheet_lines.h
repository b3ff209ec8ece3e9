// The lines of a label or a card as a sheet of labels shows them: the
// printed report's lines, in Unicode, without the printer's control bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/address_record.h"
#include "reports/label_layout.h"
#include "sheets/sheet.h"

namespace zant::reports {

// A printed line as the page shows it: control bytes take no room, except
// ESC "P", whose "P" holds a column (it counts in the column rules); the
// rest from CP437 to UTF-8.
std::string PrintedLineText(std::string_view line);

std::vector<std::string> LabelSheetLines(const LabelLines& lines);

// The record of a label with a line cut to fit, as it is named to the
// user: "CLUB.LST record 7 (Alexandra Montgomery-Worthington): a line was
// cut to fit a4-5x13".
std::string CutLabelText(std::string_view list_file, int32_t record, const std::vector<std::string>& lines,
                         const sheets::Sheet& sheet);

// Cards of 3 inches or more are index cards (18 printed lines); smaller
// ones Rolodex cards (13).
bool IsIndexCardSheet(const sheets::Sheet& sheet);

// The card's printed lines (index card: 18 lines, else 13).
std::vector<std::string> CardSheetLines(const data::AddressRecord& record, bool index_card);

}  // namespace zant::reports
