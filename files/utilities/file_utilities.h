// The file utilities of main-menu "U": copy, delete and rename a file, the
// names typed or chosen with the directory picker (F2).
#pragma once

#include "data/list_lock.h"
#include "host/dos.h"
#include "kit/console.h"

namespace zant::files {

// Runs the utilities menu until it is left. F1 or F10 in any prompt leaves
// at once with con.KeyCode set, for the main loop to act on; Esc or any
// reply that is not a menu letter leaves too. The caller chooses the
// working file again afterwards, as any function may have touched it.
// Needs con.show_screen (screens 11 and 7).
//
// A file of a list (its address file, indexes, backup, ...) is touched only
// under that list's lock: one another program or job holds is refused with
// the in-use message. `held` is the caller's own list lock, if any (zant's
// working list), whose files need no second lock.
void FileUtilities(kit::Console& con, host::Dos& dos, data::ListLock* held = nullptr);

}  // namespace zant::files
