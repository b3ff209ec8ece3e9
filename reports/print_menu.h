// The print menu (display screen 5).
#pragma once

#include <string>
#include <string_view>

#include "reports/print_session.h"

#include "state/app.h"

namespace zant::reports {

inline constexpr std::string_view kPrinterReady = "Hit 'ENTER' When The Printer Is 'Ready For Action':";

// Loops until "E", F1 or F10; every channel is closed when it returns.
void PrintMenu(state::App& app);
// The same with the printer given as ZANT_PRINTER would give it.
void PrintMenu(state::App& app, const std::string& printer_setting);

}  // namespace zant::reports
