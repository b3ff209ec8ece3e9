// The telephone list: every live record in name order, one line each, sixty
// to a page.
#pragma once

#include "reports/print_session.h"

namespace zant::reports {

// Chosen with "T" in the print menu.
void PrintPhoneList(PrintSession& session);

}  // namespace zant::reports
