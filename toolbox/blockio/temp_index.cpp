#include "toolbox/blockio/temp_index.h"

#include <algorithm>

#include "data/list_names.h"
#include "index/btree/close_unwritten.h"
#include "toolbox/blockio/record_rules.h"

namespace zant::toolbox {
namespace {
constexpr int kOrder = 20;
constexpr int kMaxDepth = 7;
// The engine's cache while the held keys move in: they come in key order,
// so only the nodes along the right edge of the tree are at work.
constexpr size_t kMovingCacheBytes = size_t{1} << 20;
}  // namespace

std::string TempIndexName(std::string_view list_file) {
  return data::ListFamilyFile(data::ListBaseName(list_file), data::kDuplicateIndexExtension);
}

TempIndex::~TempIndex() { Close(); }

int TempIndex::Open(size_t memory_bytes, size_t expected_keys) {
  // Keys of an interrupted run would hide records as false duplicates.
  dos_.DeleteFile(name_);
  memory_bytes_ = memory_bytes;
  held_ = std::make_unique<HeldKeys>(memory_bytes, expected_keys);
  in_engine_ = false;
  // The file is there from the start: a disk that cannot take it fails the
  // job before any work, not when the keys outgrow memory.
  int status = 0;
  index::SetIndexCacheBytes(area_, std::min(memory_bytes, kMovingCacheBytes));
  index::OpenIndex(dos_, name_, kDuplicateKeyLength, kOrder, kMaxDepth, area_, status);
  if (status == 0) {
    index::BeginDeferredWrites(area_);
  } else {
    held_.reset();
  }
  return status;
}

int TempIndex::Insert(std::string_view key, uint32_t record_number) {
  if (!in_engine_ && held_) {
    switch (held_->Add(key, record_number)) {
      case HeldKeys::Added::kNew:
        return index::kIndexOk;
      case HeldKeys::Added::kDuplicate:
        return index::kIndexDuplicate;
      case HeldKeys::Added::kFull:
        if (const int status = MoveToEngine(); status != 0) return status;
        break;
    }
  }
  return InsertIntoEngine(key, record_number);
}

int TempIndex::InsertIntoEngine(std::string_view key, uint32_t record_number) {
  int status = 0;
  uint32_t data = record_number;
  index::InsertKey(key, area_, data, status);
  return status;
}

int TempIndex::MoveToEngine() {
  in_engine_ = true;
  const int status = held_->DrainInOrder(
      [&](std::string_view key, uint32_t record_number) { return InsertIntoEngine(key, record_number); });
  held_.reset();
  index::SetIndexCacheBytes(area_, memory_bytes_);
  return status;
}

int TempIndex::Walk(const std::function<int(uint32_t record_number)>& visit) {
  if (in_engine_ || !held_) return WalkEngine(visit);
  for (const uint32_t record_number : held_->TakeOrder()) {
    if (const int answer = visit(record_number); answer != 0) return answer;
  }
  return 0;
}

int TempIndex::TakeOrder(std::vector<uint32_t>& order) {
  if (!in_engine_ && held_) {
    order = held_->TakeOrder();
    return 0;
  }
  order.clear();
  return WalkEngine([&](uint32_t record_number) {
    order.push_back(record_number);
    return 0;
  });
}

int TempIndex::WalkEngine(const std::function<int(uint32_t record_number)>& visit) {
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
  held_.reset();
  if (!area_.open) return;
  index::CloseIndexUnwritten(area_);
  dos_.DeleteFile(name_);
}

}  // namespace zant::toolbox
