#include "host/terminal/curses_keys.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace zant::host::terminal {
namespace {

struct Capability {
  const char* name;
  NamedKey key;
};

// Shifted forms count as the plain key; the PC has Ctrl forms of these.
constexpr Capability kNamed[] = {
    {"kcuu1", NamedKey::kUp},    {"kcud1", NamedKey::kDown},      {"kcub1", NamedKey::kLeft},
    {"kcuf1", NamedKey::kRight}, {"khome", NamedKey::kHome},      {"kend", NamedKey::kEnd},
    {"kpp", NamedKey::kPageUp},  {"knp", NamedKey::kPageDown},    {"kich1", NamedKey::kInsert},
    {"kdch1", NamedKey::kDelete}, {"kcbt", NamedKey::kBackTab},   {"kent", NamedKey::kEnter},
    {"ka1", NamedKey::kHome},    {"kc1", NamedKey::kEnd},         {"ka3", NamedKey::kPageUp},
    {"kc3", NamedKey::kPageDown}, {"kfnd", NamedKey::kHome},      {"kslt", NamedKey::kEnd},
    {"kri", NamedKey::kUp},      {"kind", NamedKey::kDown},       {"kLFT", NamedKey::kLeft},
    {"kRIT", NamedKey::kRight},  {"kHOM", NamedKey::kHome},       {"kEND", NamedKey::kEnd},
    {"kPRV", NamedKey::kPageUp}, {"kNXT", NamedKey::kPageDown},   {"kIC", NamedKey::kInsert},
    {"kDC", NamedKey::kDelete},  {"kUP5", NamedKey::kCtrlUp},     {"kDN5", NamedKey::kCtrlDown},
    {"kRIT5", NamedKey::kCtrlRight}, {"kLFT5", NamedKey::kCtrlLeft}, {"kHOM5", NamedKey::kCtrlHome},
    {"kEND5", NamedKey::kCtrlEnd}, {"kPRV5", NamedKey::kCtrlPageUp}, {"kNXT5", NamedKey::kCtrlPageDown},
    {"kIC5", NamedKey::kCtrlInsert}, {"kDC5", NamedKey::kCtrlDelete},
};

// Beyond F12 the entries number the Shift and Ctrl forms each in their own
// way (xterm's F13 is Shift-F1, rxvt's Shift-F3); the built-in table reads
// the modifiers instead.
constexpr int kLastFunction = 12;

void Add(const char* name, const TermInput& input, std::vector<KnownSequence>& out) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::string text = value;
  if (text.size() < 2 || text[0] != '\033') return;
  std::u32string sequence;
  for (char c : text) sequence += static_cast<char32_t>(static_cast<unsigned char>(c));
  for (const KnownSequence& k : out) {
    if (k.sequence == sequence) return;  // the first name of a sequence holds
  }
  out.push_back({sequence, input});
}

}  // namespace

std::vector<KnownSequence> TerminfoKeySequences() {
  std::vector<KnownSequence> out;
  for (const Capability& c : kNamed) Add(c.name, TermInput::Named(c.key), out);
  for (int n = 1; n <= kLastFunction; ++n) {
    const std::string name = "kf" + std::to_string(n);
    Add(name.c_str(), TermInput::Function(n), out);
  }
  return out;
}

}  // namespace zant::host::terminal
