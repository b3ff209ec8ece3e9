// The address directory, chosen with "A" in the print menu.
#pragma once

#include "reports/print_session.h"

namespace zant::reports {

// form '1': short list; anything else: complete data.
void PrintDirectory(PrintSession& session, char form);

}  // namespace zant::reports
