#include "transfer/whole_file.h"

#include "host/open_handle.h"

namespace zant::transfer {

int WriteWholeFile(host::Dos& dos, const std::string& name, std::string_view bytes) {
  const std::string partial = name + ".$$$";
  int status = 0;
  {
    host::OpenHandle file(dos);
    status = dos.CreateFile(partial, 0, file.get());
    if (status == 0) {
      uint32_t done = 0;
      dos.WriteBlock(file.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
      if (status == 0 && done != bytes.size()) status = host::kDosWriteFault;
    }
    if (status == 0) status = dos.CommitFile(file.get());
  }
  if (status == 0) status = dos.ReplaceFile(partial, name);
  if (status != 0) dos.DeleteFile(partial);
  return status;
}

}  // namespace zant::transfer
