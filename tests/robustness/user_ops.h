// Seeded random sequences of what a user does with a list, each operation
// typed into the real main program on the memory PC, with every record of
// the list compared against a UserModel after every operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zant::robustness {

// Which operations the sequence may hold. Each switch turns on one kind of
// scenario so that the others can run on their own.
struct OperationMix {
  bool card_then_edit = true;         // print a card from browse, then edit there
  bool label_then_edit = true;        // print a label from browse, then edit there
  bool eight_character_phones = true;  // "12345678", "555.0199" typed as phones
  bool quit_at_open_after_change = true;  // F10 at the open question after a toolbox job
  bool accented_first_letters = true;  // names such as "Élise" with a toolbox job after
  bool blank_first_letters = true;     // names such as " Smith"
  bool toolbox_jobs = true;            // file maintenance between runs
  bool print_runs = true;              // labels, cards, directory, telephone list
  bool records_work = true;            // new, edit, erase, browse, constants

  static OperationMix Full() { return {}; }
  // Everything but the scenarios of the five faults known today.
  static OperationMix WithoutKnownFaults() {
    OperationMix mix;
    mix.card_then_edit = mix.label_then_edit = mix.eight_character_phones = false;
    mix.quit_at_open_after_change = mix.accented_first_letters = false;
    return mix;
  }
};

struct UserRunResult {
  std::string problem;  // "" when every check held; else seed, step, history
  int operations = 0;   // operations done
  int program_runs = 0;
  int records = 0;      // addresses the model holds at the end
  std::vector<std::string> history;  // one line per operation and step
};

// Runs `operations` user operations from a new list in a scratch directory.
// `screens_file` is the built "ZANT.OVL".
UserRunResult RunUserOperations(uint32_t seed, int operations, const OperationMix& mix,
                                const std::string& screens_file);

}  // namespace zant::robustness
