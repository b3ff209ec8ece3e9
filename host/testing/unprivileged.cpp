#include "host/testing/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zant::host::testing {
namespace {

// Child exit codes besides 0 (passed) and 1 (an expectation failed).
constexpr int kCannotDrop = 77;

}  // namespace

void RunUnprivileged(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) GTEST_SKIP() << "no unprivileged user \"nobody\"";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    // Groups first, then the group, then the user: after setuid no way back.
    // Anything short of a full drop must not run the body as root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0 ||
        ::setuid(0) == 0) {
      ::_exit(kCannotDrop);
    }
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "root could not give up its rights";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed as user \"nobody\" (see above)";
}

}  // namespace zant::host::testing
