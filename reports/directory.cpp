#include "reports/directory.h"

#include "host/rounding.h"

namespace zant::reports {
namespace {

std::string Fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}


}  // namespace

std::string DirectoryName(const data::AddressRecord& record) {
  std::string name = data::TrimTrailingSpaces(data::FieldBytes(record.LastName));
  if (!data::TrimTrailingSpaces(data::FieldBytes(record.FirstName)).empty())
    name += ", " + data::FieldBytes(record.FirstName);
  return Fitted(std::move(name), 33);
}

std::string DirectoryAddress(const data::AddressRecord& record) {
  std::string address;
  const std::string attention = data::TrimTrailingSpaces(data::FieldBytes(record.Attention));
  if (!attention.empty()) address = attention + ", ";
  address += data::TrimTrailingSpaces(data::FieldBytes(record.Street));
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
  if (number <= 0) return std::string(11, ' ');
  const std::string digits = std::to_string(number);
  const std::string last = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
  return digits.substr(0, 3) + "-" + last + "   ";
}

void WriteDirectoryHeader(ReportOutput& out, std::string_view title_base, std::string_view today, int page) {
  out.Write(kTenCpi);
  out.Write(std::string(1, kDC2));
  out.EndLine();
  const std::string title = "\"" + std::string(title_base) + " LIST\"";
  out.WriteAt(host::HalfToEven(79 - static_cast<int>(title.size()), 2), title);
  out.EndLine();
  out.Write("PRINTED: " + std::string(today));
  const std::string page_text = "PAGE #:" + NumberText(page);
  out.WriteAt(79 - static_cast<int>(page_text.size()), page_text);
  out.EndLine();
  out.Line(std::string(78, '='));
}

void WriteDirectoryEntry(ReportOutput& out, const data::AddressRecord& record, bool short_list) {
  out.Write(std::string(1, kSI));
  out.Write(DirectoryName(record));
  if (short_list) {
    out.WriteAt(34, std::to_string(record.IdNumber));
    out.WriteAt(42, DirectoryAddress(record));
    out.EndLine();
    return;
  }
  out.Write(DirectoryAddress(record));
  out.EndLine();
  out.WriteAt(7, "ID#:" + NumberText(record.IdNumber) + " ");
  out.WriteAt(34, "Phone 1: " + DirectoryAreaText(record.AreaCode1) + DirectoryNumberText(record.Phone1));
  out.WriteAt(60, "Ext#: " + data::FieldBytes(record.Extension1));
  out.WriteAt(90, "Phone 2: " + DirectoryAreaText(record.AreaCode2) + DirectoryNumberText(record.Phone2));
  out.WriteAt(116, "Ext#: " + data::FieldBytes(record.Extension2));
  out.EndLine();
  out.WriteAt(34, "Comment: " + data::FieldBytes(record.Comment));
  out.EndLine();
  out.Write(std::string(1, kDC2));
  out.Line(std::string(78, '='));
}

}  // namespace zant::reports
