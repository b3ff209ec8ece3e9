// Records for the layout tests, built field by field.
#pragma once

#include <string>

#include "data/address_record.h"

namespace zant::reports::testing {

// Fields in the order the tests' brace lists give them; fields left out stay empty or zero, and
// the ID is 1001 unless given.
struct Person {
  std::string last{}, first{}, attention{}, street{}, city{}, state{}, zip{}, country{};
  int16_t area1 = 0;
  int32_t phone1 = 0;
  std::string ext1{};
  int16_t area2 = 0;
  int32_t phone2 = 0;
  std::string ext2{};
  std::string comment{};
  int32_t id = 1001;
};

inline data::AddressRecord RecordOf(const Person& p) {
  data::AddressRecord r;
  r.IdNumber = p.id;
  // The entry and last-mail dates are fixed, so records built here differ only in the fields a
  // test gives.
  r.EntryDate = 20260314;
  r.LastMailDate = 19500101;
  data::SetText(r.LastName, p.last);
  data::SetText(r.FirstName, p.first);
  data::SetText(r.Attention, p.attention);
  data::SetText(r.Street, p.street);
  data::SetText(r.City, p.city);
  data::SetText(r.State, p.state);
  data::SetText(r.ZipCode, p.zip);
  data::SetText(r.Country, p.country);
  r.AreaCode1 = p.area1;
  r.Phone1 = p.phone1;
  data::SetText(r.Extension1, p.ext1);
  r.AreaCode2 = p.area2;
  r.Phone2 = p.phone2;
  data::SetText(r.Extension2, p.ext2);
  data::SetText(r.Comment, p.comment);
  return r;
}

// CR LF made visible, so a failing comparison reads line by line.
inline std::string Visible(std::string bytes) {
  std::string out;
  for (char c : bytes) {
    // The layouts' control bytes get names too: DC2 (18), ESC (27), SI (15) and FF (12); any other
    // byte is copied as it is.
    switch (c) {
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>\n"; break;
      case 18: out += "<DC2>"; break;
      case 27: out += "<ESC>"; break;
      case 15: out += "<SI>"; break;
      case 12: out += "<FF>"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace zant::reports::testing
