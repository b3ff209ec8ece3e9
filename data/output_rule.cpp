/*
 * Decides where a run's output goes, and starts writing there. PlanOutput resolves links and
 * refuses any family file name, a folder, a path that is neither a file nor a stream, another name
 * of a list file in the output's or the target's folder, a file this run reads, and a file another
 * program holds locked. Otherwise the output goes to standard output, a stream, or a file that is
 * replaced. BeginOutput turns the plan into the matching writer call, and hands back either the
 * refusal or the writer's problem.
 */
#include "data/output_rule.h"

#include <vector>

#include "data/list_names.h"

namespace zant::data {
namespace {

// The folder part of a name, separator kept ("" for the current folder).
std::string FolderOf(std::string_view name) {
  // The separator is kept so that folder + name forms a path directly.
  const size_t separator = name.find_last_of("\\/:");
  return separator == std::string_view::npos ? std::string() : std::string(name.substr(0, separator + 1));
}

// The family file of some list in `folder` that `id` is, or "".
std::string FamilyFileThatIs(host::Dos& dos, const std::string& folder, const host::FileId& id) {
  std::vector<std::string> members;
  // Hidden, system and read-only entries are included so that no family file escapes the search.
  for (int status = dos.FindFirst(folder + "*.*", host::kAttrHidden | host::kAttrSystem | host::kAttrReadOnly);
       status == host::kDosOk; status = dos.FindNext()) {
    const std::string name = dos.FoundFullName();
    // The found name has no folder, so the folder is prefixed before the name is stored.
    if (!ListFileOfMember(name).empty()) members.push_back(folder + name);
  }
  for (const std::string& member : members) {
    host::FileId member_id;
    if (dos.FileIdentity(member, member_id) == host::kDosOk && member_id == id) return member;
  }
  return "";
}

OutputPlan Refused(std::string_view output, std::string reason) {
  OutputPlan plan;
  plan.refusal = std::string(output) + ": " + reason;
  return plan;
}

}  // namespace

OutputPlan PlanOutput(host::Dos& dos, std::string_view output, std::span<const std::string> inputs) {
  // "-" means standard output and is never checked against files.
  if (output == "-") return {OutputWay::kStandardOutput, "-", ""};
  if (output.empty()) return Refused(output, "no file name");
  const std::string target = dos.FollowLinks(output);
  // The family rule looks at the last component of a name only.
  for (const std::string_view name : {output, std::string_view(target)}) {
    if (!ListFileOfMember(name).empty()) {
      return Refused(output, "is a file of a list; give the output a name of its own");
    }
  }
  switch (dos.KindOfPath(target)) {
    case host::PathKind::kFolder:
      return Refused(output, "is a folder; give a file name");
    case host::PathKind::kOther:
      return Refused(output, "is neither a file nor a stream");
    case host::PathKind::kStream:
      return {OutputWay::kStream, target, ""};
    case host::PathKind::kMissing:
      // A missing target is simply created by replacement; no identity checks apply.
      return {OutputWay::kReplace, target, ""};
    case host::PathKind::kFile:
      break;
  }
  host::FileId id;
  // A file whose identity cannot be read is refused with the text of the status.
  if (const int status = dos.FileIdentity(target, id); status != host::kDosOk) {
    return Refused(output, host::DosStatusText(status));
  }
  // Another name of a list's file (a hard link) in either folder; one
  // folder is read once.
  const std::string folders[] = {FolderOf(output), FolderOf(target)};
  for (const std::string& folder : folders) {
    // The target's folder is skipped when it is the same as the output's, for example when no link
    // is involved.
    if (&folder != &folders[0] && folder == folders[0]) break;
    if (const std::string member = FamilyFileThatIs(dos, folder, id); !member.empty()) {
      return Refused(output, "is " + member + ", a file of a list; give the output a name of its own");
    }
  }
  for (const std::string& input : inputs) {
    host::FileId input_id;
    // An input that cannot be identified, such as a missing one, never matches.
    if (dos.FileIdentity(input, input_id) == host::kDosOk && input_id == id) {
      return Refused(output, "is " + input + ", which this run reads; give the output a name of its own");
    }
  }
  // A file some program holds locked is that program's, whatever its name.
  host::Handle probe = -1;
  // Open and try a lock; the probe handle is closed at once whatever the lock gives. A failed open
  // does not cause a refusal here.
  if (dos.OpenFile(target, 0, 0, probe) == host::kDosOk) {
    const int lock = dos.LockFile(probe);
    dos.CloseFile(probe);
    if (lock == host::kDosLockViolation) return Refused(output, "is in use by another program");
  }
  return {OutputWay::kReplace, target, ""};
}

bool BeginOutput(host::Dos& dos, std::string_view output, std::span<const std::string> inputs,
                 host::OutputWriter& writer, std::ostream& standard_output, std::string& problem) {
  const OutputPlan plan = PlanOutput(dos, output, inputs);
  bool begun = false;
  switch (plan.way) {
    case OutputWay::kRefused:
      problem = plan.refusal;
      return false;
    case OutputWay::kStandardOutput:
      begun = writer.BeginStandardOutput(standard_output);
      break;
    case OutputWay::kStream:
      begun = writer.BeginStream(plan.target);
      break;
    case OutputWay::kReplace:
      begun = writer.BeginReplacing(plan.target);
      break;
  }
  // On failure the writer's own problem is reported; a refusal was already handled above.
  if (!begun) problem = writer.problem();
  return begun;
}

}  // namespace zant::data
