// A large block of bytes read once from a file and then reached at random:
// backed by huge pages where the system lends them (a few page faults and
// TLB entries instead of one for every 4 KB). Its bytes start as zeros.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zant::host {

class LargeBlock {
 public:
  LargeBlock() = default;
  ~LargeBlock();
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  // Replaces what is held by `size` zero bytes; false (nothing held) when
  // the memory cannot be had.
  bool Allocate(size_t size);
  void Release();
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace zant::host
