// A display that keeps the last picture it was sent, for tests.
#pragma once

#include "host/machine.h"

namespace zant::host {

class MemoryDisplay : public Display {
 public:
  void Present(const Video& video) override {
    frame_ = video;
    ++present_count_;
  }
  void Bell() override { ++bell_count_; }

  // What the user would see: the picture of the last Present.
  const Video& frame() const { return frame_; }
  int present_count() const { return present_count_; }
  int bell_count() const { return bell_count_; }

 private:
  Video frame_;
  int present_count_ = 0;
  int bell_count_ = 0;
};

}  // namespace zant::host
