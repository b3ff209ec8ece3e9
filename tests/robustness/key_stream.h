// The whole main program on the memory PC, driven by a stream of keys in a
// scratch directory holding a small list, and the checks of every list it
// leaves behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/dos.h"

namespace zant::robustness {

// A key script (host::ScriptedKeys::Script) of `count` pieces drawn from what
// the program's screens answer to: menu letters, Y/N, Enter, Esc, F1, F2,
// F5, F10, arrows, PgUp/PgDn, digits, text and a few whole entries.
std::string RandomKeyScript(uint32_t seed, size_t count);
// The same pieces, chosen by pairs of bytes.
std::string KeyScriptOfBytes(const uint8_t* data, size_t size);

struct KeyStreamResult {
  bool program_ended = false;  // false: the keys ran out first
  int exit_status = 0;
  std::vector<std::string> lists;  // the ".LST" files checked
  int64_t address_file_bytes = 0;  // "ADDRESS.LST" as the run left it
  int live_addresses = 0;          // its records that are neither header nor erased
  // Only when asked for (Answer::kEverything):
  std::string screen;                                      // what the user saw last
  std::vector<std::pair<std::string, std::string>> files;  // every file, by name: its bytes
  std::string problem;             // "" when every list is sound
};

// Runs the program from start-up with the title key and the choice of
// "ADDRESS.LST" (a list of `addresses` records, every third erased), then
// the given keys until they run out or the program ends, and checks every
// list in the directory. `screens_file` is the built "ZANT.OVL". The files
// live in a scratch directory on the host, or only in memory.
KeyStreamResult RunKeyStream(const std::string& key_script, const std::string& screens_file,
                             int addresses = 6, host::FileSpace files = host::FileSpace::kHost);

// Whether a run starts with the list alone (its indexes are built when the
// program opens it) or with indexes as an exit leaves them (trusted).
enum class StartIndexes { kNone, kTrusted };

// Many runs as RunKeyStream makes them, each from the same start: the
// screens are read once and the starting files are put back before every
// run, so that a run costs little more than its keys (a fuzzer plays
// millions). On memory files start-up runs once: every run restarts from
// the program as it stood once the list was chosen, with new objects given
// that state. One script always plays the same way, whatever ran before.
class KeyStreamRunner {
 public:
  KeyStreamRunner(const std::string& screens_file, int addresses, host::FileSpace files,
                  StartIndexes indexes = StartIndexes::kNone);
  ~KeyStreamRunner();
  KeyStreamRunner(const KeyStreamRunner&) = delete;
  KeyStreamRunner& operator=(const KeyStreamRunner&) = delete;

  // What a run answers beyond its checks: also the last screen and every
  // file (comparing runs), or the checks alone (a fuzzer's millions).
  enum class Answer { kEverything, kChecks };
  KeyStreamResult Run(const std::string& key_script, Answer answer = Answer::kEverything);

 private:
  struct Fixed;
  std::unique_ptr<Fixed> fixed_;
};

}  // namespace zant::robustness
