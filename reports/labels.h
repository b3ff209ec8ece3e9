// Mailing labels: the labels report of the print menu and the single label
// printed from browse. Every label printed counts in its record: the label
// count goes up by one and the last mailing date becomes today.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "reports/label_counts.h"
#include "reports/name_walk.h"
#include "reports/print_session.h"
#include "reports/record_selection.h"
#include "state/app.h"

namespace zant::reports {

inline constexpr std::string_view kTestLabelsQuestion = " PRINT TEST LABELS FOR ALIGNMENT? (Y/N): ";
inline constexpr std::string_view kPrintingTestLabels = " PRINTING TEST LABELS FOR ALIGNMENT ";
// When a printed label could not be counted in its record (AlertBox on the
// failure row of the reports).
inline constexpr std::string_view kLabelCountsNotSavedMessage = "LABEL COUNT NOT SAVED - DISK WRITE ERROR:";
// When the counts were written but the disk did not confirm them.
inline constexpr std::string_view kLabelCountsNotConfirmedMessage = "LABEL COUNTS WRITTEN - DISK DID NOT CONFIRM THEM:";

// What went wrong with the counts of a run, if anything, in an alert, the
// key code kept: the run goes on past a count that could not be written or
// confirmed, but the user must learn of it.
void ReportLabelCounts(kit::Console& con, const PrintedLabelCounts& counts);

// The name-order walk over the records a label selection takes, each shown
// as it goes out: before_each (may be empty) at every record walked,
// on_label at every record taken, the record in app.list.
WalkEnd WalkSelectedLabels(PrintSession& session, const LabelSelection& selection,
                           const std::function<void()>& before_each, const std::function<void()>& on_label);

// The labels report, chosen with "L" in the print menu.
void PrintLabels(PrintSession& session);

// One label for the record in the record buffer (app.list.Record, number
// app.list.RecordNumber), straight to the printer. The buffer and FieldText
// are then the counted record as written. False when the printer failed
// (its message shown); the record is then left as it was.
bool PrintOneLabel(PrintSession& session);

// Today as the last mailing date and one more label, written back to record
// n at once. Returns the write's status (the record is not written when it
// cannot be read).
int CountLabel(state::App& app, int32_t record_number);

}  // namespace zant::reports
