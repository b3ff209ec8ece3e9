#include "files/utilities/file_utilities.h"

#include <memory>
#include <string>
#include <vector>

#include "data/address_record.h"
#include "data/list_names.h"
#include "files/picker/pick_file.h"
#include "files/utilities/utility_texts.h"
#include "kit/display_screen.h"
#include "host/ascii_case.h"

namespace zant::files {

namespace {

// What one step of a utility left the menu to do.
enum class Next { kMenu, kLeave };

// The locks of the lists one operation touches, held while it runs.
class ListLocks {
 public:
  ListLocks(host::Dos& dos, data::ListLock* held) : dos_(dos), held_(held) {}

  // 0, or 33 when another program or job holds the list `file_name` is a
  // file of. A name of no list, or of a list without an address file, needs
  // no lock.
  int Take(std::string_view file_name) {
    const std::string list = data::ListFileOfMember(file_name);
    if (list.empty() || (held_ != nullptr && held_->Covers(list))) return host::kDosOk;
    for (const auto& lock : locks_) {
      if (lock->Covers(list)) return host::kDosOk;
    }
    auto lock = std::make_unique<data::ListLock>(dos_);
    const int status = lock->Lock(list);
    if (status == host::kDosLockViolation) return status;
    if (status == host::kDosOk) locks_.push_back(std::move(lock));
    return host::kDosOk;
  }

 private:
  host::Dos& dos_;
  data::ListLock* held_;
  std::vector<std::unique_ptr<data::ListLock>> locks_;
};

std::string UpperTrimmed(std::string_view name) {
  return host::AsciiUpperCase(data::TrimTrailingSpaces(name));
}

// Edits one field under its label; the text comes back as typed.
std::string EditNamed(kit::Console& con, const FieldPlace& place) {
  kit::PrintAt(con, place.label, place.row, kLabelCol, kit::kAttrYellow, 0);
  con.Reply.clear();
  std::string text;
  int width = place.width;
  kit::EditField(con, text, width, place.row, place.col, kit::kClassAll, false, kit::kAttrWhite);
  return text;
}

// The source name of every function, typed or picked with F2. Nothing
// when the function is abandoned (picker left with Esc) or the utilities
// are left (KeyCode F1/F10).
struct SourceName {
  Next next = Next::kMenu;
  bool go_on = false;
  std::string name;
};

SourceName GetSourceName(kit::Console& con, host::Dos& dos, const UtilityTexts& texts) {
  kit::PrintCentred(con, texts.heading, kHeadingRow, kit::kAttrWhite);
  kit::PromptLine(con, texts.strip);
  // The row under the hint comes back when the hint changes.
  const std::vector<host::Cell> hint_row = kit::SaveRegion(con, kHintRow, 1, kHintRow, host::kCols);
  kit::PrintCentred(con, kPickHint, kHintRow, kit::kAttrBlinkWhite);
  std::string text = EditNamed(con, texts.first);
  if (kit::IsLeaveKey(con.KeyCode)) return {Next::kLeave, false, {}};
  if (con.KeyCode == kit::kKeyF2) {
    const PickResult picked = PickFile(con, dos, "*.*", 0, kPickTitle);
    if (picked.count != 1) return {Next::kMenu, false, {}};
    text = picked.name;
    std::string shown = text;
    // The rest of the field keeps its fill, as the editor shows it.
    if (shown.size() < static_cast<size_t>(texts.first.width)) {
      shown.resize(static_cast<size_t>(texts.first.width), static_cast<char>(con.fill_char));
    }
    kit::VideoWrite(con, shown, texts.first.row, texts.first.col, kit::kAttrWhite);
  }
  SourceName source{Next::kMenu, true, UpperTrimmed(text)};
  kit::RestoreRegion(con, hint_row, kHintRow, 1, kHintRow, host::kCols);
  kit::PrintCentred(con, kDirectoryHint, kHintRow, kit::kAttrGrey);
  return source;
}

void ShowOutcome(kit::Console& con, const UtilityTexts& texts, int status) {
  if (status == host::kDosOk) {
    kit::ChimeTone(con);
    kit::PromptLine(con, texts.success);
  } else if (status == host::kDosLockViolation) {
    kit::WarningTone(con);
    kit::PromptLine(con, " " + std::string(data::kListInUseText) + " ");
  } else {
    kit::WarningTone(con);
    kit::PromptLine(con, texts.failure);
  }
  kit::WaitKey(con);
}

// The target of a copy: the destination as a directory, then the source
// exactly as entered.
std::string CopyTarget(std::string destination, const std::string& source) {
  if (!destination.empty() && destination.back() != '\\' && destination.back() != '/') destination += '\\';
  return destination + source;
}

// The operation, once every list it touches is locked.
template <typename Operation>
int Locked(host::Dos& dos, data::ListLock* held, std::initializer_list<std::string_view> names,
           const Operation& operation) {
  ListLocks locks(dos, held);
  for (const std::string_view name : names) {
    if (const int status = locks.Take(name); status != host::kDosOk) return status;
  }
  return operation();
}

Next CopyOneFile(kit::Console& con, host::Dos& dos, data::ListLock* held) {
  const SourceName source = GetSourceName(con, dos, kCopyTexts);
  if (!source.go_on) return source.next;
  const std::string destination = UpperTrimmed(EditNamed(con, kCopyTexts.second));
  if (kit::IsLeaveKey(con.KeyCode)) return Next::kLeave;
  // A copy onto itself is refused by the copy service and leaves the file whole.
  const std::string target = CopyTarget(destination, source.name);
  ShowOutcome(con, kCopyTexts,
              Locked(dos, held, {source.name, target}, [&] { return dos.CopyFile(source.name, target); }));
  return Next::kMenu;
}

Next DeleteOneFile(kit::Console& con, host::Dos& dos, data::ListLock* held) {
  kit::PrintCentred(con, kDeleteLine, kDeleteLineRow, kit::kAttrWhite);
  const SourceName source = GetSourceName(con, dos, kDeleteTexts);
  if (!source.go_on || source.name.empty()) return source.next;
  kit::PromptLine(con, kDeleteQuestion);
  kit::ChimeTone(con);
  kit::GetChoice(con, "YN");
  if (kit::IsLeaveKey(con.KeyCode)) return Next::kLeave;
  if (con.Reply != "Y") return Next::kMenu;
  ShowOutcome(con, kDeleteTexts, Locked(dos, held, {source.name}, [&] { return dos.DeleteFile(source.name); }));
  return Next::kMenu;
}

Next RenameOneFile(kit::Console& con, host::Dos& dos, data::ListLock* held) {
  const SourceName source = GetSourceName(con, dos, kRenameTexts);
  if (!source.go_on) return source.next;
  const std::string new_name = UpperTrimmed(EditNamed(con, kRenameTexts.second));
  if (kit::IsLeaveKey(con.KeyCode)) return Next::kLeave;
  ShowOutcome(con, kRenameTexts, Locked(dos, held, {source.name, new_name}, [&] {
                return dos.RenameFile(source.name, new_name);
              }));
  return Next::kMenu;
}

}  // namespace

void FileUtilities(kit::Console& con, host::Dos& dos, data::ListLock* held) {
  for (;;) {
    kit::ShowDisplayScreen(con, kit::Screen::kFileUtilities);
    kit::PrintAt(con, "", kMenuRow, kMenuCol, kit::kAttrWhite, 1);
    kit::GetChoice(con, "ABC");
    if (kit::IsLeaveKey(con.KeyCode)) return;
    Next next = Next::kLeave;
    if (con.Reply == "A") next = CopyOneFile(con, dos, held);
    else if (con.Reply == "B") next = DeleteOneFile(con, dos, held);
    else if (con.Reply == "C") next = RenameOneFile(con, dos, held);
    if (next == Next::kLeave) return;
  }
}

}  // namespace zant::files
