// Menu letters whose job is not built into this program yet answer with a
// plain notice instead of failing to link.
#include "kit/console.h"
#include "toolbox/ui/toolbox_jobs.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

[[maybe_unused]] void NotAvailable(ToolboxState& state) {
  int col = 0;
  kit::DrawBox(state.con, 11, 20, 15, 60, kit::kAttrWhiteOnRed, 0);
  kit::PrintAt(state.con, "This job is not available yet.", 12, col, kit::kAttrWhite, 0);
  col = 0;
  kit::PrintAt(state.con, "Press Any Key To Continue...", 14, col, kit::kAttrYellow, 1);
  WaitKey(state);
}

}  // namespace

#ifndef ZANT_HAVE_MERGE
void MergeLists(ToolboxState& state) { NotAvailable(state); }
#endif
#ifndef ZANT_HAVE_EXTRACT
void ExtractRecords(ToolboxState& state) { NotAvailable(state); }
#endif
#ifndef ZANT_HAVE_RECALC
void RecalculateRecords(ToolboxState& state) { NotAvailable(state); }
#endif
#ifndef ZANT_HAVE_MAINTENANCE
void FileMaintenance(ToolboxState& state) { NotAvailable(state); }
#endif
#ifndef ZANT_HAVE_BACKUPS
void Backups(ToolboxState& state) { NotAvailable(state); }
#endif

}  // namespace zant::toolbox
