/*
 * Prints the address directory. It opens the output, then walks live records in name order,
 * writing one entry each and counting the lines used. When the count reaches 63, it writes a form
 * feed and a new page header. CheckRun before each step can stop the run, and only a completed
 * walk reaches FinishRun.
 */
#include "reports/directory.h"

#include <string>

#include "data/address_file.h"
#include "reports/destination.h"
#include "reports/directory_layout.h"
#include "reports/layout_line.h"
#include "reports/name_walk.h"

namespace zant::reports {

void PrintDirectory(PrintSession& session, char form) {
  state::App& app = session.app;
  if (ChooseReportOutput(session, kDirectoryReport) != OutputChoice::kOpened) return;
  ReportOutput& out = session.out;
  ShowRunMessage(session, kDirectoryReport);
  const bool short_list = form == '1';
  const int32_t record_count = data::RecordCount(app.list);
  const std::string today = TodayText(app.con);
  const std::string form_feed_line = std::string(1, kFF) + std::string(kLineEnd);
  int page = 1;
  out.Send(DirectoryHeaderBytes(app.BaseName, today, page));
  int lines = kDirectoryHeaderLines;
  NameWalk walk(app, FirstNameStartKey());
  for (;;) {
    if (!session.CheckRun()) return;
    // Full entries add 4 lines each, starting from 4. After 15 entries the count is 64, so the
    // page turns; in the short list it turns after 59 one-line entries.
    if (lines >= kDirectoryPageEnd) {
      out.Send(form_feed_line);
      out.Send(DirectoryHeaderBytes(app.BaseName, today, ++page));
      lines = kDirectoryHeaderLines;
    }
    if (!walk.NextLive()) break;
    ShowWalkedRecord(session);
    out.Send(DirectoryEntryBytes(app.list.Record, short_list));
    lines += DirectoryEntryLines(short_list);
    // The walk stops once it has written as many records as the list holds.
    if (walk.count() == record_count) break;
  }
  out.Send(form_feed_line);
  session.FinishRun();
}

}  // namespace zant::reports
