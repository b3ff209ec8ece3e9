/*
 * Writes or reads a whole file as one block through the Dos handle services, so the same helpers
 * reach host files and in-memory files.
 */
#include "host/dos/dos_file_bytes.h"

namespace zant::host {

int WriteDosFile(Dos& dos, std::string_view name, std::string_view bytes) {
  Handle handle = -1;
  if (const int status = dos.CreateFile(name, 0, handle); status != kDosOk) return status;
  uint32_t done = 0;
  int status = 0;
  dos.WriteBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  dos.CloseFile(handle);
  return status;
}

std::optional<std::string> ReadDosFile(Dos& dos, std::string_view name) {
  Handle handle = -1;
  if (dos.OpenFile(name, 0, 0, handle) != kDosOk) return std::nullopt;
  std::string bytes(static_cast<size_t>(dos.FileLength(handle)), '\0');
  uint32_t done = 0;
  int status = 0;
  dos.ReadBlock(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
  dos.CloseFile(handle);
  // A short or failed read keeps only the bytes it moved, so the result can be shorter than the
  // file, or empty.
  bytes.resize(done);
  return bytes;
}

}  // namespace zant::host
