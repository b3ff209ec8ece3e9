#include "shell/workfile/stamps.h"

#include "index/list/list_indexes.h"

namespace zant::shell {
namespace {

void Stamp(host::Dos& dos, const std::string& name, const host::DateTime& when) {
  int month = when.month;
  // The full year: a two-digit year of this century means 1980-2079 to
  // nothing but the years 80-99, so a stamp in 2025 would fail.
  dos.SetFileDateTime(name, month, when.day, when.year, when.hour, when.minute, when.second);
}

}  // namespace

void StampDataFiles(state::App& app) {
  if (app.BaseName.empty()) return;
  host::DateTime now = app.con.pc.time->Now();
  now.second = 0;
  const index::ListFileNames files = index::FileNamesOf(app.BaseName);
  Stamp(app.dos, files.list, now);
  Stamp(app.dos, files.names, now);
  Stamp(app.dos, files.numbers, now);
}

}  // namespace zant::shell
