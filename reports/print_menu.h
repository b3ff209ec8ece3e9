// The print menu (display screen 5).
#pragma once

#include <string>
#include <string_view>

#include "reports/print_session.h"

#include "shell/state/app.h"

namespace zant::reports {

inline constexpr int kPrintMenuScreen = 5;
inline constexpr int kReportScreen = 4;
inline constexpr std::string_view kPrinterReady = "Hit 'ENTER' When The Printer Is 'Ready For Action':";

// Loops until "E", F1 or F10; every channel is closed when it returns.
void PrintMenu(shell::App& app);
// The same with the printer given as ZANT_PRINTER would give it.
void PrintMenu(shell::App& app, const std::string& printer_setting);

}  // namespace zant::reports
