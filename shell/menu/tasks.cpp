/*
 * Hands the shell over to the records, print, date and file utility parts, passing each one the
 * pieces of App it takes. PickWorkFile lists the files matching *.LST and gives back a name only
 * when the picker reports exactly one pick.
 */
#include "shell/menu/tasks.h"

#include "files/picker/pick_file.h"
#include "files/utilities/file_utilities.h"
#include "records/records_menu.h"
#include "reports/print_menu.h"

namespace zant::shell {

void RunRecordsMenu(state::App& app) { records::RecordsMenu(app); }
void RunPrintMenu(state::App& app) { reports::PrintMenu(app); }

void RunSetDateTime(state::App& app, const ClockSetter& set_clock) { SetDateTime(app, set_clock); }

void RunFileUtilities(state::App& app) { files::FileUtilities(app.con, app.dos, &app.lock); }

void PickWorkFile(state::App& app, std::string& reply) {
  const files::PickResult picked = files::PickFile(app.con, app.dos, "*.LST", 0, "Choice Of Existing Work Files",
                                                   kit::kAttrYellow, kit::kAttrBlackOnGrey, kit::kAttrWhiteOnRed);
  reply = picked.count == 1 ? picked.name : std::string();
}

}  // namespace zant::shell
