/*
 * Claim locks the output, creating it when missing, and clears its successor; the job writes the
 * successor, and Install or CopyIn gives the output its new contents. Once either succeeds,
 * filled_ stays set; the destructor, acting only while the lock is held, removes the successor and
 * an output it created but never filled.
 */
#include "toolbox/blockio/output_list.h"

#include "data/list_names.h"

namespace zant::toolbox {

OutputList::~OutputList() {
  if (!lock_.held()) return;
  dos_.DeleteFile(successor_);
  if (created_ && !filled_) dos_.DeleteFile(lock_.file());
}

int OutputList::Claim(std::string_view list_file) {
  int status = lock_.Lock(list_file);
  if (status == host::kDosFileNotFound) {
    status = lock_.Create(list_file);
    created_ = status == 0;
  }
  if (status != 0) return status;
  successor_ = data::ListFamilyFile(data::ListBaseName(list_file), data::kSuccessorExtension);
  // A leftover, or a link to some other file, must not be written through.
  dos_.DeleteFile(successor_);
  return 0;
}

int OutputList::Install() {
  const int status = lock_.ReplaceWith(successor_);
  filled_ = filled_ || status == 0;
  return status;
}

int OutputList::CopyIn(std::string_view source) {
  const int status = data::ReplaceListByCopy(lock_, source);
  filled_ = filled_ || status == 0;
  return status;
}

}  // namespace zant::toolbox
