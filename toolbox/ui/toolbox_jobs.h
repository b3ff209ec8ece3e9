// The five jobs of the toolbox menu. Each runs from its menu letter and
// returns to the menu, which it leaves for the menu to repaint.
#pragma once

#include "toolbox/ui/toolbox_state.h"

namespace zant::toolbox {

void Backups(ToolboxState& state);             // B: toolbox/backups
void MergeLists(ToolboxState& state);          // C: toolbox/merge
void ExtractRecords(ToolboxState& state);      // E: toolbox/extract
void FileMaintenance(ToolboxState& state);     // M: toolbox/maintenance
void RecalculateRecords(ToolboxState& state);  // R: toolbox/recalc

}  // namespace zant::toolbox
