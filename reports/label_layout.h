// What a mailing label says and how labels sit on the label stock: five text
// lines per label, six printed lines per label or row of labels.
#pragma once

#include <array>
#include <span>
#include <string>

#include "data/address_record.h"

namespace zant::reports {

using LabelLines = std::array<std::string, 5>;

// The label of the labels report: trimmed fields, an empty city line when it
// holds only blanks, and an empty attention line closed up.
LabelLines LabelLinesOf(const data::AddressRecord& record);
// The label printed from browse: attention and street keep their full
// 30-character fields and the city line is kept even when blank.
LabelLines OneLabelLinesOf(const data::AddressRecord& record);

// Left edges of the labels in a row of two or three.
inline constexpr std::array<int, 3> kLabelColumns{7, 52, 96};

// One label, one across: the control line and the five lines.
std::string SingleLabelBytes(const LabelLines& label);
// A row of two or three labels (labels.size() is the number across).
std::string LabelRowBytes(std::span<const LabelLines> labels);
// The label printed from browse: control bytes and the name on one line,
// then four lines and an empty one.
std::string OneLabelBytes(const LabelLines& label);
// Two rows of "X" labels to line up the stock, for 1, 2 or 3 across.
std::string TestLabelBytes(int across);

}  // namespace zant::reports
