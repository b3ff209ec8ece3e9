// The programs as a user installs them: cmake --install into a staging
// prefix, and the Debian package CPack makes. Each installed zant is run in
// tmux from a folder of its own, where it must find its screens file and
// start the toolbox beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/terminal/tmux_session.h"

namespace zant::tests {
namespace {

namespace fs = std::filesystem;
using host::testing::ReadFileBytes;
using host::testing::ScratchDirectory;

// Runs a shell line with its output kept in `log`; true when it succeeded.
bool RunQuietly(const std::string& line, const fs::path& log) {
  const std::string quiet = "(" + line + ") >" + TmuxSession::Quote(log.string()) + " 2>&1";
  return std::system(quiet.c_str()) == 0;
}

// What an installation holds, below its prefix.
const std::vector<std::string> kInstalledFiles = {
    "bin/zant",
    "bin/zanttool",
    "share/zant/ZANT.OVL",
    "share/man/man1/zant.1.gz",
    "share/man/man1/zanttool.1.gz",
    "share/doc/zant/README.md",
    "share/doc/zant/guide.html",
    "share/doc/zant/copyright",
    "share/doc/zant/changelog.gz",
    "share/bash-completion/completions/zant",
};

// Starts the installed zant on a new list, goes to the toolbox with "F" and
// leaves it with F10, which starts zant again.
void RunsAndReachesTheToolbox(const fs::path& bin) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.ok());
  ASSERT_TRUE(tmux.Start(TmuxSession::Quote((bin / "zant").string())));
  const std::string failed = EnterZantToMainMenu(tmux);
  ASSERT_TRUE(failed.empty()) << "no main menu (a missing screens file stops at the title): " << failed;
  tmux.SendKeys({"f"});
  ASSERT_TRUE(tmux.WaitFor("TOOLBOX")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitFor("Hit Any Key")) << "the toolbox did not start zant again:\n" << tmux.Capture();
}

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession().ok()) GTEST_SKIP() << "tmux is not installed";
  }
  ScratchDirectory scratch{"zant-install"};
};

TEST_F(Installed, StagedPrefixHoldsTheFilesAndItsZantRuns) {
  const fs::path prefix = scratch.path() / "opt" / "zant";
  ASSERT_TRUE(RunQuietly(std::string(ZANT_CMAKE) + " --install " + ZANT_BUILD_DIR + " --prefix " +
                      TmuxSession::Quote(prefix.string()),
                  scratch.path() / "install.log"))
      << ReadFileBytes(scratch.path() / "install.log");
  for (const std::string& file : kInstalledFiles) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  RunsAndReachesTheToolbox(prefix / "bin");
  // And it can be taken away again: nothing of it is left.
  ASSERT_TRUE(RunQuietly(std::string(ZANT_CMAKE) + " --build " + ZANT_BUILD_DIR + " --target uninstall",
                         scratch.path() / "uninstall.log"))
      << ReadFileBytes(scratch.path() / "uninstall.log");
  for (const std::string& file : kInstalledFiles) EXPECT_FALSE(fs::exists(prefix / file)) << file;
}

TEST_F(Installed, DebianPackageDeclaresItsFilesAndDependenciesAndWorks) {
  if (!RunQuietly("command -v dpkg-deb && command -v dpkg-shlibdeps", scratch.path() / "which.log"))
    GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed";
  const fs::path out = scratch.path() / "package";
  ASSERT_TRUE(RunQuietly(std::string(ZANT_CPACK) + " -G DEB --config " + ZANT_BUILD_DIR + "/CPackConfig.cmake -B " +
                      TmuxSession::Quote(out.string()),
                  scratch.path() / "cpack.log"))
      << ReadFileBytes(scratch.path() / "cpack.log");
  fs::path deb;
  for (const fs::directory_entry& entry : fs::directory_iterator(out))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << ReadFileBytes(scratch.path() / "cpack.log");
  const std::string quoted = TmuxSession::Quote(deb.string());

  ASSERT_TRUE(RunQuietly("dpkg-deb --info " + quoted, scratch.path() / "info.txt"));
  const std::string info = ReadFileBytes(scratch.path() / "info.txt");
  for (const char* field : {"Package: zant", "Section: utils", "Suggests: cups-client"})
    EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
  const size_t depends = info.find("Depends:");
  ASSERT_NE(depends, std::string::npos) << info;
  const std::string depends_line = info.substr(depends, info.find('\n', depends) - depends);
  for (const char* library :
       {"libc6", "libstdc++6", "libncurses", "libtinfo", "libcsv", "libcairo", "libpango", "fonts-dejavu-core"})
    EXPECT_NE(depends_line.find(library), std::string::npos) << library << " missing from " << depends_line;

  ASSERT_TRUE(RunQuietly("dpkg-deb --contents " + quoted, scratch.path() / "contents.txt"));
  const std::string contents = ReadFileBytes(scratch.path() / "contents.txt");
  for (const std::string& file : kInstalledFiles)
    EXPECT_NE(contents.find("./usr/" + file + "\n"), std::string::npos) << file << "\n" << contents;

  // Debian's checker finds no error in it.
  if (RunQuietly("command -v lintian", scratch.path() / "which-lintian.log")) {
    EXPECT_TRUE(RunQuietly("lintian --fail-on error --no-tag-display-limit " + quoted, scratch.path() / "lintian.log"))
        << ReadFileBytes(scratch.path() / "lintian.log");
  } else {
    std::cout << "lintian is not installed: the package was not checked by it\n";
  }

  const fs::path root = scratch.path() / "root";
  ASSERT_TRUE(RunQuietly("dpkg-deb -x " + quoted + " " + TmuxSession::Quote(root.string()), scratch.path() / "x.log"));
  RunsAndReachesTheToolbox(root / "usr" / "bin");
}

}  // namespace
}  // namespace zant::tests
