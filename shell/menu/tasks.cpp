#include "shell/menu/tasks.h"

#include "files/picker/pick_file.h"
#include "files/utilities/file_utilities.h"
#include "records/records_menu.h"

namespace zant::shell {
namespace {

// A task whose screens are not part of this build yet says so plainly
// instead of doing nothing.
void NotAvailableYet(App& app, std::string_view what) {
  kit::WarningTone(app.con);
  std::string text = std::string(what) + " IS NOT AVAILABLE YET:";
  int col = 0;
  kit::AlertBox(app.con, text, 12, col);
  app.con.KeyCode = 0;
}

}  // namespace

void RunRecordsMenu(App& app) { records::RecordsMenu(app); }
void RunPrintMenu(App& app) { NotAvailableYet(app, "PRINTING"); }

void RunSetDateTime(App& app, const ClockSetter& set_clock) { SetDateTime(app, set_clock); }

void RunFileUtilities(App& app) { files::FileUtilities(app.con, app.dos); }

void PickWorkFile(App& app, std::string& reply) {
  const files::PickResult picked = files::PickFile(app.con, app.dos, "*.LST", 0, "Choice Of Existing Work Files",
                                                   kit::kAttrYellow, kit::kAttrBlackOnGrey, kit::kAttrWhiteOnRed);
  reply = picked.count == 1 ? picked.name : std::string();
}

}  // namespace zant::shell
