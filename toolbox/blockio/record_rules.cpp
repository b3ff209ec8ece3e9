#include "toolbox/blockio/record_rules.h"

namespace zant::toolbox {
namespace {

// A name may begin with any character the entry form takes, the CP437
// letters above 127 included; only control codes mark a damaged record.
bool ControlCode(char c) { return static_cast<unsigned char>(c) < 32; }

// Maintenance lets 0 and negative dates through; merge wants a real date.
bool MaintenanceDateOk(int32_t date) {
  if (date <= 0) return true;
  return date >= kLowestDate && date <= kHighestDate;
}

bool MergeDateOk(int32_t date) {
  if (date == kNoDate) return true;
  return date > kNoDate && date <= kHighestDate;
}

}  // namespace

data::RecordBytes ToolboxHeader() {
  data::AddressRecord header;  // all zero bytes
  data::SetText(header.LastName, data::kHeaderName);
  header.EntryDate = kNoDate;
  header.LastMailDate = kNoDate;
  return data::EncodeRecord(header);
}

bool MaintenanceScreen(const data::AddressRecord& record) {
  const std::string name = data::NameText(record, NamePart::kTrailingTrimmed);
  if (name.empty() || name == data::kErasedName) return false;
  if (ControlCode(record.LastName[0])) return false;
  if (record.IdNumber > kHighestId) return false;
  return MaintenanceDateOk(record.EntryDate) && MaintenanceDateOk(record.LastMailDate);
}

bool MergeScreen(const data::AddressRecord& record) {
  const std::string name = data::NameText(record, NamePart::kBothTrimmed);
  if (name.empty() || name == data::kErasedName || name == data::kHeaderName) return false;
  if (ControlCode(name[0])) return false;
  if (record.IdNumber > kHighestId) return false;
  return MergeDateOk(record.EntryDate) && MergeDateOk(record.LastMailDate);
}

}  // namespace zant::toolbox
