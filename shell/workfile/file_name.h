// The working file's name as the user gives it, completed to an address
// file name (".LST") with its base name and drive.
#pragma once

#include <string>
#include <string_view>

namespace zant::shell {

inline constexpr std::string_view kDefaultListName = "ADDRESS";

struct CompletedName {
  std::string file_name;  // upper case, with ".LST"
  std::string base_name;  // without the extension
};

// Upper-cased, then the list naming rule (data/list_names.h): "" becomes
// ADDRESS.LST; mylist -> MYLIST.LST; b:mylist.txt -> B:MYLIST.LST;
// x.lst.lst -> X.LST.LST with base X.LST.
CompletedName CompleteFileName(std::string_view typed);

// The drive letter of a name ("B" for "B:X.LST"), else current_drive.
std::string DriveOf(std::string_view file_name, std::string_view current_drive);

}  // namespace zant::shell
