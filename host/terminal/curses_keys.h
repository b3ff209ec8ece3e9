// The key sequences the running terminal's terminfo entry names (the entry
// curses loaded with newterm or setupterm), as the known sequences of the
// SequenceReader: the entry's own spellings win over the built-in table.
// Only sequences that start with ESC are taken; Backspace and the other
// single characters are decoded as characters.
#pragma once

#include <vector>

#include "host/terminal/key_sequences.h"

namespace zant::host::terminal {

std::vector<KnownSequence> TerminfoKeySequences();

}  // namespace zant::host::terminal
