// The duplicate index of merge and file maintenance (key length 80, order
// 20, depth 7). Its keys are held in memory while they fit the job's
// memory (HeldKeys: one hash probe a key, one sort for the walk); when they
// no longer fit they move into the B-tree engine's index, which takes the
// rest, so no list is too large. The answers and the walk's order are the
// same either way.
//
// The index is a file of the family of the list the job holds locked (the
// merge's output, the maintained list), so jobs on other lists in the same
// folder never share it. It always starts empty (a leftover from an
// interrupted run is deleted first) and is deleted when closed. Being
// scratch, it keeps its changed nodes in memory (the engine's deferred
// writes, within the job's cache) and never writes them out at the end:
// nothing reads the file after the job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "index/btree/btree.h"
#include "toolbox/blockio/held_keys.h"

namespace zant::toolbox {

// The duplicate index of the job that holds the lock of `list_file`.
std::string TempIndexName(std::string_view list_file);

class TempIndex {
 public:
  static constexpr size_t kDefaultCacheBytes = index::NodeStore::kDefaultCacheBytes;

  // `list_file`: a file of the locked list's family (its ".LST" or successor).
  TempIndex(host::Dos& dos, std::string_view list_file) : dos_(dos), name_(TempIndexName(list_file)) {}
  ~TempIndex();  // closes and deletes
  TempIndex(const TempIndex&) = delete;
  TempIndex& operator=(const TempIndex&) = delete;

  // Index status (0, or 3 to 6 from the engine). `memory_bytes`: for the
  // held keys, or the engine's nodes once they have moved there;
  // `expected_keys`: how many inserts may come (0: unknown).
  int Open(size_t memory_bytes = kDefaultCacheBytes, size_t expected_keys = 0);
  // 0 the key is new; 2 a duplicate (the record is left out); other engine
  // statuses are failures.
  int Insert(std::string_view key, uint32_t record_number);
  // After the last insert, once: visits the record numbers in ascending key
  // order. The visitor answers a status; a non-zero one stops the walk and
  // is returned. Otherwise 0, or the engine status of a failed step (above 1).
  int Walk(const std::function<int(uint32_t record_number)>& visit);
  // The same walk into `order` (held keys hand theirs over without a copy).
  int TakeOrder(std::vector<uint32_t>& order);
  // True once the keys live in the engine's index.
  bool moved_to_engine() const { return in_engine_; }
  // Closes and deletes the file.
  void Close();
  const std::string& name() const { return name_; }

 private:
  // Moves the held keys into the engine's index, in key order; 0 or the
  // engine status of the failed insert.
  int MoveToEngine();
  int InsertIntoEngine(std::string_view key, uint32_t record_number);
  int WalkEngine(const std::function<int(uint32_t record_number)>& visit);

  host::Dos& dos_;
  std::string name_;
  index::IndexWorkArea area_;
  size_t memory_bytes_ = kDefaultCacheBytes;
  std::unique_ptr<HeldKeys> held_;
  bool in_engine_ = false;
};

}  // namespace zant::toolbox
