/*
 * Support for whole-program test runs: a scoped change of the current directory, a clock callback
 * that always refuses, and a factory for the screen-loading callback.
 */
#include "tests/robustness/program_session.h"

#include <vector>

#include "data/address_file.h"

namespace zant::robustness {

CurrentDirectory::CurrentDirectory(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(to);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if the old directory can no longer
  // be entered.
  std::filesystem::current_path(old_, ignored);
}

shell::ClockApplied RefuseClock(const host::DateTime&) { return shell::ClockApplied::kRefused; }

shell::ScreenLoader LoadBuiltScreens(const std::string& screens_file, screens::DisplayScreens& screens) {
  // The lambda copies the file name but keeps `screens` by reference, so the caller's object must
  // outlive every call.
  return [screens_file, &screens](state::App& a) {
    const std::vector<std::string> candidates = {screens_file};
    if (screens::LoadScreens(a.con, candidates, screens) != screens::LoadStatus::kOk) return false;
    screens::InstallShowScreen(a.con, screens, [&a]() {
      return screens::StatusFacts{a.FileName, data::RecordCount(a.list)};
    });
    return true;
  };
}

}  // namespace zant::robustness
