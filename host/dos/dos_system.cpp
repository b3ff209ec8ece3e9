// The Dos object itself, version and drive queries, the host mapping and
// fault injection.
#include "host/dos.h"
#include "host/dos/dos_path.h"
#include "host/dos/dos_state.h"

namespace zant::host {

Dos::Dos() : state_(std::make_unique<State>()) {}
// Delegating first gives state_ its fault list before the memory files are built with it.
Dos::Dos(FileSpace space) : Dos() {
  if (space == FileSpace::kMemory) state_->memory = std::make_unique<dos_detail::MemoryFiles>(state_->faults);
}
Dos::~Dos() = default;

void Dos::DosVersion(int& major, int& minor) const {
  major = state_->major;
  minor = state_->minor;
}

void Dos::SetReportedVersion(int major, int minor) {
  state_->major = major;
  state_->minor = minor;
}

void Dos::CurrentDriveLetter(std::string& text) const {
  // The reported drive is C whatever drive was used; an empty text is left alone.
  if (!text.empty()) text[0] = 'C';
}

std::optional<std::string> Dos::HostPath(std::string_view name) const {
  // In memory the answer comes from MemoryFiles; on the host, only a name that resolves gives a
  // path.
  if (state_->memory) return state_->memory->HostPath(name);
  if (name.empty()) return std::nullopt;
  dos_detail::ResolvedName path = dos_detail::ResolveName(name);
  if (path.status != kDosOk) return std::nullopt;
  return std::move(path.host);
}

// Only memory files can lose power. The search state is reset because its matches could name files
// the cut removed.
bool Dos::CutPower(uint64_t seed) {
  if (!state_->memory) return false;
  state_->memory->CutPower(seed);
  state_->matches.clear();
  state_->next_match = 0;
  state_->found = FoundEntry{};
  return true;
}

bool Dos::CopyMemoryFilesFrom(const Dos& other) {
  // Both sides must keep their files in memory. The reported version comes along, while this
  // object's search state starts afresh.
  if (!state_->memory || !other.state_->memory) return false;
  state_->memory->CopyFrom(*other.state_->memory);
  state_->matches.clear();
  state_->next_match = 0;
  state_->found = FoundEntry{};
  state_->major = other.state_->major;
  state_->minor = other.state_->minor;
  return true;
}

void Dos::InjectFault(const Fault& fault) { state_->faults.Add(fault); }
void Dos::ClearFaults() { state_->faults.Clear(); }

}  // namespace zant::host
