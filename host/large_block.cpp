#include "host/large_block.h"

#include <sys/mman.h>

namespace zant::host {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

LargeBlock::~LargeBlock() { Release(); }

bool LargeBlock::Allocate(size_t size) {
  Release();
  if (size == 0) return true;
  const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  // Only a hint: without huge pages the block works the same, slower.
  madvise(at, mapped, MADV_HUGEPAGE);
  data_ = static_cast<uint8_t*>(at);
  size_ = size;
  mapped_ = mapped;
  return true;
}

void LargeBlock::Release() {
  if (data_ != nullptr) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace zant::host
