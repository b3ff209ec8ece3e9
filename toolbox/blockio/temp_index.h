// The duplicate index of merge and file maintenance (key length 80, order
// 20, depth 7) through the B-tree engine. It is a file of the family of the
// list the job holds locked (the merge's output, the maintained list), so
// jobs on other lists in the same folder never share it. It always starts
// empty (a leftover from an interrupted run is deleted first) and is
// deleted when closed. Being scratch, it keeps its changed nodes in memory
// (the engine's deferred writes, within the job's cache) and never writes
// them out at the end: nothing reads the file after the job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/dos.h"
#include "index/btree/btree.h"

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

  // Index status (0, or 3 to 6 from the engine). `cache_bytes`: memory for
  // its nodes.
  int Open(size_t cache_bytes = kDefaultCacheBytes);
  // 0 the key is new; 2 a duplicate (the record is left out); other engine
  // statuses are failures.
  int Insert(std::string_view key, uint32_t record_number);
  // Visits the record numbers in ascending key order. The visitor answers a
  // status; a non-zero one stops the walk and is returned. Otherwise 0, or
  // the engine status of a failed step (above 1).
  int Walk(const std::function<int(uint32_t record_number)>& visit);
  // Closes and deletes the file.
  void Close();
  const std::string& name() const { return name_; }

 private:
  host::Dos& dos_;
  std::string name_;
  index::IndexWorkArea area_;
};

}  // namespace zant::toolbox
