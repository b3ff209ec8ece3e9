/*
 * Writes the bytes as one whole file, following links in the name. It returns 0 on success,
 * access-denied if writing cannot begin, or write-fault.
 */
#include "transfer/whole_file.h"

#include "host/output_writer.h"

namespace zant::transfer {

int WriteWholeFile(host::Dos& dos, const std::string& name, std::string_view bytes) {
  host::OutputWriter writer(dos);
  if (!writer.BeginReplacing(dos.FollowLinks(name))) return host::kDosAccessDenied;
  if (!writer.Write(bytes) || !writer.Finish()) return host::kDosWriteFault;
  return 0;
}

}  // namespace zant::transfer
