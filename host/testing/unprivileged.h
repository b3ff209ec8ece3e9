// Tests of what an ordinary user may not do (read a file without permission,
// set the host clock) also run when the tests run as root: there the body
// runs in a child process that has given up root for the user "nobody".
#pragma once

#include <functional>

namespace zant::host::testing {

// Runs body with the rights of an ordinary user: here when this process is
// not root, else in a forked child running as "nobody", whose failed
// expectations are printed by the child and fail the calling test. Skips the
// test when root cannot give up its rights (no such user, no setuid).
void RunUnprivileged(const std::function<void()>& body);

}  // namespace zant::host::testing
