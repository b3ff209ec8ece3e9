/*
 * Builds the printed text of the address directory: a four-line page header and one entry per
 * record, either one line (short list) or four. LayoutLines places each piece at its column. The
 * helpers cut or pad the name, address and telephone texts to fixed widths so the columns line up
 * from entry to entry.
 */
#include "reports/directory_layout.h"

#include "host/rounding.h"
#include "reports/layout_line.h"
#include "reports/print_codes.h"

namespace zant::reports {
namespace {

std::string Fitted(std::string text, size_t width) {
  // Pads with spaces, or cuts, to exactly `width`.
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string DirectoryName(const data::AddressRecord& record) {
  std::string name = data::TrimTrailingSpaces(data::FieldBytes(record.LastName));
  // The first name is added only when it is not blank; "Smith" and "John" give "Smith, John",
  // padded to 33.
  if (!data::TrimTrailingSpaces(data::FieldBytes(record.FirstName)).empty())
    name += ", " + data::FieldBytes(record.FirstName);
  return Fitted(std::move(name), 33);
}

std::string DirectoryAddress(const data::AddressRecord& record) {
  std::string address;
  const std::string attention = data::TrimTrailingSpaces(data::FieldBytes(record.Attention));
  if (!attention.empty()) address = attention + ", ";
  address += data::TrimTrailingSpaces(data::FieldBytes(record.Street));
  // Each non-empty part is joined with ", "; for example, "1 Main St", "Boston" and "MA" give "1
  // Main St, Boston, MA".
  for (const std::string& part : {data::TrimTrailingSpaces(data::FieldBytes(record.City)),
                                  data::TrimTrailingSpaces(data::FieldBytes(record.State)),
                                  data::TrimTrailingSpaces(data::FieldBytes(record.ZipCode)),
                                  data::TrimTrailingSpaces(data::FieldBytes(record.Country))})
    if (!part.empty()) address += ", " + part;
  return Fitted(std::move(address), 90);
}

std::string DirectoryAreaText(int area_code) {
  return area_code > 0 ? "(" + std::to_string(area_code) + ") " : std::string("(---) ");
}

std::string DirectoryNumberText(int32_t number) {
  // Zero or a negative number gives 11 blanks. 5550123 gives "555-0123" followed by three spaces,
  // 11 characters in all.
  if (number <= 0) return std::string(11, ' ');
  const std::string digits = std::to_string(number);
  const std::string last = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
  return digits.substr(0, 3) + "-" + last + "   ";
}

std::string DirectoryHeaderBytes(std::string_view title_base, std::string_view today, int page) {
  LayoutLines out;
  out.Text(kTenCpi).Text(std::string(1, kDC2)).End();
  const std::string title = "\"" + std::string(title_base) + " LIST\"";
  // The title is centred in 79 columns: a 20-character title starts at 59 / 2 = 29.5, which rounds
  // to even as 30.
  out.At(host::HalfToEven(79 - static_cast<int>(title.size()), 2), title).End();
  out.Text("PRINTED: " + std::string(today));
  const std::string page_text = "PAGE #:" + NumberText(page);
  // The page text is placed so that it ends at column 79.
  out.At(79 - static_cast<int>(page_text.size()), page_text).End();
  out.Text(std::string(78, '=')).End();
  return out.bytes();
}

std::string DirectoryEntryBytes(const data::AddressRecord& record, bool short_list) {
  LayoutLines out;
  out.Text(std::string(1, kSI)).Text(DirectoryName(record));
  if (short_list) {
    // In the short list, the name, the ID at column 34 and the address at column 42 share one
    // line.
    out.At(34, std::to_string(record.IdNumber)).At(42, DirectoryAddress(record)).End();
    return out.bytes();
  }
  // In the full entry, the address follows the name directly, then come the ID and telephone line,
  // the comment line and a rule line, 4 lines in all.
  out.Text(DirectoryAddress(record)).End();
  out.At(7, "ID#:" + NumberText(record.IdNumber) + " ");
  out.At(34, "Phone 1: " + DirectoryAreaText(record.AreaCode1) + DirectoryNumberText(record.Phone1));
  out.At(60, "Ext#: " + data::FieldBytes(record.Extension1));
  out.At(90, "Phone 2: " + DirectoryAreaText(record.AreaCode2) + DirectoryNumberText(record.Phone2));
  out.At(116, "Ext#: " + data::FieldBytes(record.Extension2)).End();
  out.At(34, "Comment: " + data::FieldBytes(record.Comment)).End();
  out.Text(std::string(1, kDC2)).Text(std::string(78, '=')).End();
  return out.bytes();
}

}  // namespace zant::reports
