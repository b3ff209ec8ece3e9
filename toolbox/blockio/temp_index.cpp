#include "toolbox/blockio/temp_index.h"

#include "data/list_names.h"
#include "index/btree/close_unwritten.h"
#include "toolbox/blockio/record_rules.h"

namespace zant::toolbox {
namespace {
constexpr int kOrder = 20;
constexpr int kMaxDepth = 7;
}  // namespace

std::string TempIndexName(std::string_view list_file) {
  return data::ListFamilyFile(data::ListBaseName(list_file), data::kDuplicateIndexExtension);
}

TempIndex::~TempIndex() { Close(); }

int TempIndex::Open(size_t cache_bytes) {
  // Keys of an interrupted run would hide records as false duplicates.
  dos_.DeleteFile(name_);
  int status = 0;
  index::SetIndexCacheBytes(area_, cache_bytes);
  index::OpenIndex(dos_, name_, kDuplicateKeyLength, kOrder, kMaxDepth, area_, status);
  if (status == 0) index::BeginDeferredWrites(area_);
  return status;
}

int TempIndex::Insert(std::string_view key, uint32_t record_number) {
  int status = 0;
  uint32_t data = record_number;
  index::InsertKey(key, area_, data, status);
  return status;
}

int TempIndex::Walk(const std::function<int(uint32_t record_number)>& visit) {
  // The lowest key there is: a name of a blank and a control code or zero
  // bytes sorts below blanks and must not be skipped.
  const std::string start(kDuplicateKeyLength, '\0');
  uint32_t data = 0;
  int status = 0;
  index::FindKey(start, area_, data, status);
  if (status == index::kIndexOk) {
    if (const int answer = visit(data); answer != 0) return answer;
  } else if (status > index::kIndexNotFound) {
    return status;
  }
  std::string key;
  for (;;) {
    index::NextKey(key, area_, data, status);
    if (status == index::kIndexNotFound) return 0;
    if (status != index::kIndexOk) return status;
    if (const int answer = visit(data); answer != 0) return answer;
  }
}

void TempIndex::Close() {
  if (!area_.open) return;
  index::CloseIndexUnwritten(area_);
  dos_.DeleteFile(name_);
}

}  // namespace zant::toolbox
