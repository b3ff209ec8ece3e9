// In-place text helpers: the text keeps its length, the result is how many
// characters at its front are meant.
#include <algorithm>

#include "kit/console.h"

namespace zant::kit {

// Moves each character not in set forward over the removed ones, in order, and leaves the tail
// past the returned count as it was. "a-b-c" with set "-" becomes "abc-c" and gives 3. Each write
// lands at or behind the character being read.
int RemoveChars(std::string& text, std::string_view set) {
  if (text.empty() || set.empty()) return static_cast<int>(text.size());
  size_t kept = 0;
  for (const char c : text) {
    if (set.find(c) == std::string_view::npos) text[kept++] = c;
  }
  return static_cast<int>(kept);
}

// Bit 2 of flags trims the end and bit 1 the front; any byte up to 32 counts as blank. With flags
// 3, "  ab " gets "ab" moved to its front and gives 2.
int TrimBlanks(std::string& text, int flags) {
  const auto blank = [](char c) { return static_cast<uint8_t>(c) <= 32; };
  size_t end = text.size();
  if (flags & 2) {
    while (end > 0 && blank(text[end - 1])) --end;
  }
  size_t start = 0;
  if (flags & 1) {
    while (start < end && blank(text[start])) ++start;
    if (start > 0) std::copy(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end), text.begin());
  }
  return static_cast<int>(end - start);
}

// Slot n covers the slot_size_ bytes from (n-1)*slot_size_. The store grows with zero bytes to
// hold it, and the text is cut or padded with spaces to fill the slot.
void SlotStore::CopyToFar(size_t index, std::string_view text) {
  if (index == 0 || slot_size_ == 0) return;  // slots count from 1
  const size_t offset = (index - 1) * slot_size_;
  if (bytes_.size() < offset + slot_size_) bytes_.resize(offset + slot_size_, '\0');
  const size_t count = std::min(text.size(), slot_size_);
  std::copy_n(text.begin(), count, bytes_.begin() + static_cast<long>(offset));
  std::fill_n(bytes_.begin() + static_cast<long>(offset + count), slot_size_ - count, ' ');
}

void SlotStore::CopyFromFar(size_t index, std::string& text) const {
  text.assign(slot_size_, '\0');
  if (index == 0) return;
  const size_t offset = (index - 1) * slot_size_;
  if (offset + slot_size_ > bytes_.size()) return;
  std::copy_n(bytes_.begin() + static_cast<long>(offset), slot_size_, text.begin());
}

}  // namespace zant::kit
