#include "transfer/vcard.h"

#include <cctype>

namespace zant::transfer {
namespace {

constexpr size_t kFoldOctets = 75;

std::string Upper(std::string_view text) {
  std::string out;
  for (const char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Lines with their folds undone, each with its first line number.
struct Unfolded {
  int line;
  std::string text;
};

std::vector<Unfolded> Unfold(std::string_view text) {
  std::vector<Unfolded> lines;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    pos = end + 1;
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty()) {
      lines.back().text.append(line.substr(1));
    } else {
      lines.push_back({number, std::string(line)});
    }
  }
  return lines;
}

// Splits "group.NAME;P=1;P=\"a:b\":value" at the first colon outside quotes.
bool SplitLine(const std::string& line, VCardProperty& property) {
  bool quoted = false;
  size_t colon = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return false;
  std::string head = line.substr(0, colon);
  const size_t semicolon = head.find(';');
  std::string name = head.substr(0, semicolon);
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1);
  property.name = Upper(name);
  property.params = semicolon == std::string::npos ? "" : Upper(head.substr(semicolon));
  property.value = line.substr(colon + 1);
  return true;
}

}  // namespace

std::vector<VCard> ReadVCards(std::string_view text, std::string& error) {
  std::vector<VCard> cards;
  bool inside = false;
  VCard card;
  for (const Unfolded& line : Unfold(text)) {
    if (line.text.empty()) continue;
    VCardProperty property;
    if (!SplitLine(line.text, property)) continue;
    if (property.name == "BEGIN" && Upper(property.value) == "VCARD") {
      inside = true;
      card = VCard{line.line, {}};
    } else if (property.name == "END" && Upper(property.value) == "VCARD") {
      if (inside) cards.push_back(std::move(card));
      inside = false;
    } else if (inside) {
      card.properties.push_back(std::move(property));
    }
  }
  if (inside) error = "the card that starts on line " + std::to_string(card.line) + " has no END:VCARD";
  return cards;
}

std::string UnescapeText(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out += (next == 'n' || next == 'N') ? '\n' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::vector<std::string> SplitStructured(std::string_view value) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i == value.size() || value[i] == ';') {
      parts.push_back(UnescapeText(value.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

std::string EscapeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ContentLine(std::string_view name_and_params, std::string_view escaped_value) {
  const std::string line = std::string(name_and_params) + ":" + std::string(escaped_value);
  std::string out;
  size_t used = 0;  // octets on the current physical line
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    length = std::min(length, line.size() - i);
    if (used + length > kFoldOctets) {
      out += "\r\n ";
      used = 1;
    }
    out.append(line, i, length);
    used += length;
    i += length;
  }
  out += "\r\n";
  return out;
}

}  // namespace zant::transfer
