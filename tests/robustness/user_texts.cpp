/*
 * Every draw comes from the one shared Dice, so the order of calls decides which texts a seed
 * yields. Text builds strings from weighted character classes; Name and FieldValue choose among
 * shapes of input and lean on Text and Phone. The copied OperationMix switches off the
 * accented-first-letter, blank-first-letter and eight-character-phone shapes.
 */
#include "tests/robustness/user_texts.h"

#include "data/address_record.h"

namespace zant::robustness {
namespace {

// Widths of form fields 4 to 18.
constexpr int kWidth[19] = {0, 0, 0, 0, 30, 20, 30, 30, 20, 2, 10, 15, 3, 8, 6, 3, 8, 6, 67};

}  // namespace

std::string UserTexts::Text(int max_length, bool blanks) {
  static const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static const std::string odd = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`|~";
  static const std::string accented = "\x80\x81\x82\x83\x84\x85\x87\x88\x89\x8A\x8E\x90\x94\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1";
  // The length is uniform over 0..max_length inclusive, so an empty text can come out: with
  // max_length 5 it is 0 to 5 characters.
  const int length = dice_.Pick(max_length + 1);
  std::string text;
  for (int i = 0; i < length; ++i) {
    // Of 20 equal kinds, 14 (70%) give a letter or digit, 2 a punctuation mark, 2 a byte from the
    // accented table, and 2 a blank (or 'x' when blanks are off).
    const int kind = dice_.Pick(20);
    if (kind < 14) text += plain[static_cast<size_t>(dice_.Pick(static_cast<int>(plain.size())))];
    else if (kind < 16) text += odd[static_cast<size_t>(dice_.Pick(static_cast<int>(odd.size())))];
    else if (kind < 18) text += accented[static_cast<size_t>(dice_.Pick(static_cast<int>(accented.size())))];
    else text += blanks ? ' ' : 'x';
  }
  return text;
}

std::string UserTexts::Name(int width) {
  static const std::vector<std::string> names = {
      "Smith", "O'Brien", "van der Berg", "Lee", "M\x81ller", "Nu\xA4" "ez", "#42 & Co.", "A.B.C. (UK) Ltd",
      "Zhang", "d'Arc", "Smithfield-Jones", "~Tilde|Pipe", "123 Numbers", "Anne-Marie"};
  static const std::vector<std::string> accented_first = {"\x99zt\x81rk", "\x90lise", "\x8Engstr\x94m", "\x80" "ecile"};
  std::string name;
  // When a flag is off, its draw goes to the next branch whose test holds. For example, kind 7
  // with blank_first_letters off gives an accented name if those are on, and the last shape
  // otherwise.
  const int kind = dice_.Pick(10);
  if (kind < 5) name = dice_.OneOf(names);
  else if (kind < 7) name = Text(width, true);
  else if (kind < 8 && mix_.blank_first_letters) name = " " + dice_.OneOf(names);
  else if (kind < 9 && mix_.accented_first_letters) name = dice_.OneOf(accented_first);
  else name = dice_.OneOf(names) + " " + Text(width, false);
  // Cutting to width can leave only blanks: " Smith" at width 1 becomes " ". The next line catches
  // that.
  if (static_cast<int>(name.size()) > width) name.resize(static_cast<size_t>(width));
  if (data::TrimSpaces(name).empty()) name = "Name" + std::to_string(dice_.Pick(1000));
  // Random text and cut names can also start with a byte of 128 or more, so the flag is enforced
  // here too. The cast matters because plain char may be signed.
  if (!mix_.accented_first_letters && static_cast<unsigned char>(name[0]) >= 128) name[0] = 'Q';
  if (!mix_.blank_first_letters && name[0] == ' ') name[0] = 'B';
  return name;
}

std::string Dice::Digits(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Pick(10));
  return text;
}

std::string UserTexts::Phone() {
  // Every Digits call runs whichever entry is picked, so each call uses the dice alike. The two
  // empty entries make a blank phone 2 in 8 (2 in 11 with the flag).
  std::vector<std::string> phones = {"",           "",
                                     dice_.Digits(7), dice_.Digits(7),
                                     "555-0123",   dice_.Digits(2),
                                     dice_.Digits(5), "0" + dice_.Digits(6)};
  if (mix_.eight_character_phones) {
    phones.push_back(dice_.Digits(8));
    phones.push_back("555.0199");
    phones.push_back("(55)5012");
  }
  return dice_.OneOf(phones);
}

std::string UserTexts::FieldValue(int field) {
  switch (field) {
    case 9: {
      static const std::vector<std::string> states = {"", "fl", "NY", "c", "Tx"};
      return dice_.OneOf(states);
    }
    case 12:
    // 40% empty; otherwise 1 to 3 digits.
    case 15: return dice_.Chance(40) ? "" : dice_.Digits(1 + dice_.Pick(3));
    case 13:
    case 16: return Phone();
    default:
      // 15% of the time, 1 to 3 blanks before up to 5 blank-free characters; otherwise text up to
      // the field's width. kWidth is 0 below field 4, so those fields get "".
      return dice_.Chance(15) ? std::string(static_cast<size_t>(1 + dice_.Pick(3)), ' ') + Text(5, false)
                              : Text(kWidth[field], true);
  }
}

}  // namespace zant::robustness
