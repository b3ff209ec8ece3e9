/*
 * Loads the sheet settings file from the configuration folder and turns what is wrong in it into
 * messages naming the file and the line. With no folder, ReadSheetSettings returns default
 * settings without parsing anything. With a file that is missing or cannot be read, the empty text
 * is parsed. SettingsProblem and SavedOffsetProblem only format what the parse and the offset
 * check found. DefaultCardSheet picks a card sheet by paper name.
 */
#include "reports/sheet_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/open_handle.h"
#include "sheets/geometry.h"

namespace zant::reports {

SheetSettingsFile ReadSheetSettings(host::Dos& dos) {
  SheetSettingsFile file;
  file.folder = sheets::SettingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (file.folder.empty()) return file;
  file.path = file.folder + "/" + std::string(sheets::kSettingsFileName);
  host::OpenHandle handle(dos);
  // A result of 0 means the file opened; otherwise the text stays empty.
  if (dos.OpenFile(file.path, 0, 0, handle.get()) == 0) {
    // A negative length is taken as 0.
    file.text.resize(static_cast<size_t>(std::max(dos.FileLength(handle.get()), int32_t{0})));
    uint32_t done = 0;
    int status = 0;
    dos.ReadBlock(handle.get(), file.text.data(), static_cast<uint32_t>(file.text.size()), done, status);
    // Any error status drops even the bytes already read, so a partly read file is parsed as empty
    // rather than as cut off.
    file.text.resize(status > 0 ? 0 : done);
  }
  file.settings = sheets::ParseSettings(file.text);
  return file;
}

std::string SettingsProblem(const SheetSettingsFile& file) {
  if (file.settings.problems.empty()) return "";
  return file.path + ": " + file.settings.problems.front();
}

std::string SavedOffsetProblem(const SheetSettingsFile& file, const sheets::Sheet& sheet) {
  const std::string problem = sheets::OffsetProblem(sheet, sheets::OffsetOf(file.settings, sheet.name));
  if (problem.empty()) return "";
  std::string name;
  // offset_lines is keyed by lower-cased sheet name, so the name is folded the same way; a sheet
  // with no recorded line gets no "line N: " part.
  for (const char c : sheet.name) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto line = file.settings.offset_lines.find(name);
  const std::string where = line == file.settings.offset_lines.end() ? "" : "line " + std::to_string(line->second) + ": ";
  return file.path + ": " + where + problem;
}

const sheets::Sheet* DefaultCardSheet(const std::vector<sheets::Sheet>& sheets, const std::string& paper_name,
                                      bool index_cards) {
  std::string paper;
  for (const char c : paper_name) paper += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Legal paper counts as Letter for index cards; any other paper name gets the A4 index sheet.
  const bool letter = paper == "letter" || paper == "legal";
  // Rolodex cards come on Letter sheets only.
  if (!index_cards) return sheets::FindSheet(sheets, "letter-rolodex");
  return sheets::FindSheet(sheets, letter ? "letter-index" : "a4-index");
}

}  // namespace zant::reports
