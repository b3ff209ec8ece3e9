/*
 * ScratchDirectory makes a uniquely named directory under the temporary directory and removes it
 * with its contents when destroyed; a failed creation leaves its path empty, and each layer above
 * checks for that. ScratchCurrentDirectory holds one and makes it the current directory. Its
 * destructor body restores the old current directory before the member's destructor removes the
 * scratch one. The ScratchDir fixture builds one per test in SetUp and drops it in TearDown.
 */
#include "host/testing/scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace zant::host::testing {

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
  // mkdtemp overwrites the six X's in place, so the pattern string's own buffer is passed.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp picks a name nobody else holds, even across parallel test runs.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
    return;
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  // The error_code overloads report failures here instead of throwing out of a destructor.
  std::error_code ignored;
  // A test may have taken away the owner's rights to try a refused write.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ScratchCurrentDirectory::ScratchCurrentDirectory(std::string_view prefix)
    : old_path_(std::filesystem::current_path()), scratch_(prefix) {
  if (!scratch_.path().empty()) std::filesystem::current_path(scratch_.path());
}

ScratchCurrentDirectory::~ScratchCurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(old_path_, ignored);
}

void ScratchDir::SetUp() {
  scratch_ = std::make_unique<ScratchCurrentDirectory>();
  ASSERT_FALSE(scratch_->path().empty());
  dir_ = scratch_->path();
  old_dir_ = scratch_->old_path();
}

void ScratchDir::TearDown() { scratch_.reset(); }

}  // namespace zant::host::testing
