// The printer when ZANT_PRINTER is not set: the default CUPS queue, reached
// the way that queue can print. A raw queue passes bytes to the printer
// untouched and takes the reports' ESC/P bytes as a dot-matrix printer
// would; any other queue (a driverless IPP printer, a PDF or PostScript
// driver) prints PDF, so the reports go to it as PDF. Asked with lpstat
// and lpoptions, started without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zant::host {

// The printer setting for the route: "|lp -o raw" for a raw queue, and
// when CUPS cannot say (no lpstat, no default queue: lp then says why);
// "pdf|lp" for a queue that prints PDF.
std::string DefaultPrinterSetting();

// True when lpoptions' answer for a queue describes a raw queue.
bool IsRawQueue(std::string_view lpoptions_output);
// The queue named by `lpstat -d`'s answer, or "" when there is none.
std::string DefaultQueueOf(std::string_view lpstat_output);

// What a command printed on its standard output, when it ran and ended
// with status 0.
std::optional<std::string> OutputOf(const std::vector<std::string>& words);

// The lp options that print a PDF page of this size as it is: the paper
// by its name when it has one, and no scaling ("-o media=Letter -o
// print-scaling=none").
std::vector<std::string> ActualSizeOptions(double width_mm, double height_mm);

}  // namespace zant::host
