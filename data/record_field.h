// The 19 fields of an address record as the record form numbers them: the
// index of each field's text in FieldTexts (data/address_file.h).
#pragma once

namespace zant::data {

enum Field : int {
  kFieldId = 1,
  kFieldEntryDate,
  kFieldLastMailDate,
  kFieldLastName,
  kFieldFirstName,
  kFieldAttention,
  kFieldStreet,
  kFieldCity,
  kFieldState,
  kFieldZipCode,
  kFieldCountry,
  kFieldAreaCode1,
  kFieldPhone1,
  kFieldExtension1,
  kFieldAreaCode2,
  kFieldPhone2,
  kFieldExtension2,
  kFieldComment,
  kFieldLabelCount,
};

}  // namespace zant::data
