// The list a toolbox job writes (a merge's or extraction's output, the
// target of a backup copy): locked from the moment the job claims it --
// created empty and locked at once when it does not exist yet -- and given
// new contents only by a complete successor that takes its place. An
// output the job created but never filled goes again when the job ends.
#pragma once

#include <string>
#include <string_view>

#include "data/list_lock.h"
#include "host/dos.h"

namespace zant::toolbox {

class OutputList {
 public:
  explicit OutputList(host::Dos& dos) : dos_(dos), lock_(dos) {}
  ~OutputList();
  OutputList(const OutputList&) = delete;
  OutputList& operator=(const OutputList&) = delete;

  // 0; 33 when another program or job holds the list; else the status of
  // the open or create.
  int Claim(std::string_view list_file);
  // Where the job writes the new contents (a file of the output's family).
  const std::string& successor() const { return successor_; }
  // The successor takes the output's place. 0 or the status.
  int Install();
  // The output becomes a copy of `source`, whole or not at all.
  int CopyIn(std::string_view source);

 private:
  host::Dos& dos_;
  data::ListLock lock_;
  std::string successor_;
  bool created_ = false;
  bool filled_ = false;
};

}  // namespace zant::toolbox
