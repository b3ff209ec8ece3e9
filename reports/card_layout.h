// What a Rolodex or index card says and how it sits on the card stock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/address_file.h"

namespace zant::reports {

inline constexpr std::string_view kRolodex = "ROLODEX";
inline constexpr std::string_view kIndexCard = "INDEX";

// The card's texts made from a copy of the record's: the name, the city
// line, an empty attention closed up, and the two telephone lines (texts 4,
// 6, 7, 8, 13 and 16 differ). The record's own texts stay as they are, so
// printing a card never changes what a later edit starts from.
data::FieldTexts CardTexts(data::FieldTexts texts);

// The ID number in seven positions with thousands commas; a number too wide
// for them is written whole after a "%".
std::string CardIdText(int64_t id);

// One card from texts already made by CardTexts: 13 printed lines for a
// Rolodex card, 18 for an index card (one more when the name pushes the ID
// number onto a line of its own).
std::string CardBytes(const data::FieldTexts& texts, std::string_view kind);

// Two "X" cards to line up the stock.
std::string TestCardBytes(std::string_view kind);

}  // namespace zant::reports
