/*
 * Builds the five text lines of a mailing label from an address record, then turns one label, a
 * row of labels or alignment test labels into printer bytes through LayoutLines. The *LinesOf
 * functions make the lines and the *Bytes functions lay them out. Each layout starts with its own
 * control bytes, and every line ends in CR LF.
 */
#include "reports/label_layout.h"

#include "reports/layout_line.h"
#include "reports/print_codes.h"

namespace zant::reports {
namespace {

std::string Trimmed(std::string_view field) { return data::TrimTrailingSpaces(field); }

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string NameLine(const data::AddressRecord& r) {
  const std::string first = Trimmed(data::FieldBytes(r.FirstName));
  const std::string last = Trimmed(data::FieldBytes(r.LastName));
  // With no first name the line is the last name alone, without a leading blank.
  return first.empty() ? last : first + " " + last;
}

std::string CityLine(const data::AddressRecord& r) {
  std::string line = Trimmed(data::FieldBytes(r.City));
  const std::string state = Trimmed(data::FieldBytes(r.State));
  if (!state.empty()) line += ", " + state;
  // The blank before the ZIP is always added, so a record with empty city, state and ZIP gives "
  // ", not "". That is why LabelLinesOf tests IsBlank rather than empty().
  line += " " + Trimmed(data::FieldBytes(r.ZipCode));
  return line;
}

// Without an attention line the rest moves up one place, once.
void CloseUpAttention(LabelLines& lines, bool attention_empty) {
  if (!attention_empty) return;
  lines[1] = lines[2];
  lines[2] = lines[3];
  lines[3] = lines[4];
  lines[4].clear();
}

std::string Ctl(std::initializer_list<char> bytes) { return std::string(bytes); }

}  // namespace

LabelLines LabelLinesOf(const data::AddressRecord& r) {
  std::string city = CityLine(r);
  if (IsBlank(city)) city.clear();
  LabelLines lines{NameLine(r), Trimmed(data::FieldBytes(r.Attention)), Trimmed(data::FieldBytes(r.Street)), city,
                   Trimmed(data::FieldBytes(r.Country))};
  // Attention was trimmed when the lines were built, so empty() here means the field held only
  // blanks.
  CloseUpAttention(lines, lines[1].empty());
  return lines;
}

LabelLines OneLabelLinesOf(const data::AddressRecord& r) {
  LabelLines lines{NameLine(r), data::FieldBytes(r.Attention), data::FieldBytes(r.Street), CityLine(r),
                   Trimmed(data::FieldBytes(r.Country))};
  // Attention keeps its trailing blanks here, so a trimmed copy is tested; the untrimmed line of a
  // blank field would never be empty.
  CloseUpAttention(lines, Trimmed(lines[1]).empty());
  return lines;
}

std::string SingleLabelBytes(const LabelLines& label) {
  LayoutLines out;
  // The control line is ended here, unlike OneLabelBytes, so the label's first line starts a fresh
  // printed line.
  out.Text(Ctl({kDC2, kESC, 'P'})).End();
  for (const std::string& line : label) out.Text(line).End();
  return out.bytes();
}

std::string LabelRowBytes(std::span<const LabelLines> labels) {
  LayoutLines out;
  out.Text(Ctl({kESC, 'P', kSI})).End();
  for (size_t line = 0; line < 5; ++line) {
    // Labels beyond three are left out. If one label's text runs past the next left edge, At ends
    // the line first, pushing the rest of the row onto an extra printed line.
    for (size_t i = 0; i < labels.size() && i < kLabelColumns.size(); ++i) out.At(kLabelColumns[i], labels[i][line]);
    out.End();
  }
  return out.bytes();
}

std::string OneLabelBytes(const LabelLines& label) {
  LayoutLines out;
  out.Text(Ctl({kDC2, kESC, 'P'}));
  for (const std::string& line : label) out.Text(line).End();
  // This extra End leaves the empty last line after the four label lines.
  out.End();
  return out.bytes();
}

std::string TestLabelBytes(int across) {
  LayoutLines out;
  if (across <= 1) {
    out.Text(Ctl({kDC2, kESC, 'P'}));
    const std::string xs(33, 'X');
    for (int block = 0; block < 2; ++block) {
      for (int line = 0; line < 5; ++line) out.Text(xs).End();
      out.End();
    }
    return out.bytes();
  }
  const std::string xs(30, 'X');
  for (int block = 0; block < 2; ++block) {
    out.Text(Ctl({kESC, 'P', kSI})).End();
    for (int line = 0; line < 5; ++line) {
      // The cap of 3 keeps the index inside kLabelColumns when across is above 3.
      for (int i = 0; i < across && i < 3; ++i) out.At(kLabelColumns[static_cast<size_t>(i)], xs);
      out.End();
    }
  }
  return out.bytes();
}

}  // namespace zant::reports
