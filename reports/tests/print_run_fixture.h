// A working list and the print channels of the memory PC, with the current
// directory in the list's scratch directory where print files land.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reports/print_session.h"
#include "tests/support/open_list_fixture.h"

namespace zant::reports {

// F1 or F10 pressed once printing has begun: the first poll of the keyboard
// after the run's message is on the screen finds it waiting.
class KeyDuringRun : public host::KeySource {
 public:
  KeyDuringRun(kit::TestConsole& t, std::string_view message, host::Key key) : t_(t), message_(message), key_(key) {}
  std::optional<host::Key> ReadKey(int timeout_ms) override {
    if (timeout_ms == 0 && !pressed_ && t_.Dump().find(message_) != std::string::npos) {
      pressed_ = true;
      return key_;
    }
    return t_.keys.ReadKey(timeout_ms);
  }
  // True once the message was on the screen and the key given.
  bool pressed() const { return pressed_; }

 private:
  kit::TestConsole& t_;
  std::string message_;
  host::Key key_;
  bool pressed_ = false;
};

class PrintRunTest : public tests::OpenListTest {
 protected:
  void SetUp() override {
    OpenListTest::SetUp();
    previous_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir.File(""));
  }
  void TearDown() override {
    std::filesystem::current_path(previous_dir);
    OpenListTest::TearDown();
  }

  // Adds a person with a street and city so labels have lines to show.
  int32_t Add(const std::string& last, const std::string& first = "") {
    const int32_t n = AddPerson(last, first, "Rome");
    data::ReadRecord(app.list, n);
    data::SetText(app.list.Record.Street, "1 Via Roma");
    data::SetText(app.list.Record.Country, "Italy");
    data::WriteRecord(app.list, n);
    return n;
  }

  std::string FileText(const std::string& name) {
    std::ifstream in(dir.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Run(const std::string& script, void (*report)(PrintSession&), std::string printer = "") {
    if (printer.empty()) printer = dir.File("printer.out");
    t.keys.Script(script);
    PrintSession session(app, printer);
    report(session);
  }

  std::filesystem::path previous_dir;
};

}  // namespace zant::reports
