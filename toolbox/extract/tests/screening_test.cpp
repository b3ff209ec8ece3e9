/*
 * Checks screening on its own: MakeRange turns two typed entries into a ScreeningRange, and
 * InRange judges one record against it. One table row sets a single field of a base record and
 * states whether that field's range takes it, covering each kind's edges. Further tests cover
 * wrong-order and bad-field refusals, the stored range values, EntryNumber's rounding and limits,
 * and the field table.
 */
#include "toolbox/extract/screening.h"

#include <gtest/gtest.h>

#include <functional>

#include "toolbox/merge/tests/toolbox_lists.h"

namespace zant::toolbox {
namespace {

using testing::Person;

// `set` changes one field of the base record, and `inside` is the answer InRange must give.
struct ScreenCase {
  const char* what;
  int field;
  std::string low, high;
  std::function<void(data::AddressRecord&)> set;
  bool inside;
};

// One row per screening field (and the edges that matter for its kind).
const std::vector<ScreenCase>& Cases() {
  // Built once, on the first call. Text rows show the prefix rule: SM..SM takes SMYTHE because
  // code 128 is appended to the high text, and "SMYTHE" sorts below "SM" followed by code 128.
  // A..K takes KZAR the same way. Area code 2 stored as -1 lies below 0 because the comparison is
  // signed. "555/0000" and "555 9999" read as 5550000 and 5559999, so phone 2's 5550000 sits on
  // the low edge.
  static const std::vector<ScreenCase> cases{
      {"entry date inside", 1, "01/01/50", "12/31/99", [](auto& r) { r.EntryDate = 19991231; }, true},
      {"entry date after", 1, "01/01/50", "12/31/98", [](auto& r) { r.EntryDate = 19990101; }, false},
      {"last mailing on the low edge", 2, "03/15/93", "03/15/93", [](auto& r) { r.LastMailDate = 19930315; }, true},
      {"labels below", 3, "5", "10", [](auto& r) { r.LabelCount = 4; }, false},
      {"labels on the high edge", 3, "5", "10", [](auto& r) { r.LabelCount = 10; }, true},
      {"SM..SM takes SMYTHE", 4, "SM", "SM", [](auto& r) { data::SetText(r.LastName, "Smythe"); }, true},
      {"SM..SM leaves SN", 4, "sm", "sm", [](auto& r) { data::SetText(r.LastName, "SNOW"); }, false},
      {"A..K takes KZ", 4, "A", "K", [](auto& r) { data::SetText(r.LastName, "KZAR"); }, true},
      {"A..K leaves L", 4, "A", "K", [](auto& r) { data::SetText(r.LastName, "LAMB"); }, false},
      {"city", 5, "TAMPA", "TAMPA", [](auto& r) { data::SetText(r.City, "tampa"); }, true},
      {"state fl", 6, "FL", "FL", [](auto& r) { data::SetText(r.State, "fl"); }, true},
      {"state ga", 6, "FL", "FL", [](auto& r) { data::SetText(r.State, "GA"); }, false},
      {"zip plus four", 7, "33400", "33499", [](auto& r) { data::SetText(r.ZipCode, "33462-1234"); }, true},
      {"zip below", 7, "33400", "33499", [](auto& r) { data::SetText(r.ZipCode, "3339"); }, false},
      // Text, not number: "3346 " sorts after "33400" ('6' > '0').
      {"four-digit zip as text", 7, "33400", "33499", [](auto& r) { data::SetText(r.ZipCode, "3346"); }, true},
      {"country", 8, "CANADA", "CANADA", [](auto& r) { data::SetText(r.Country, "Canada"); }, true},
      {"area code 1", 9, "813", "813", [](auto& r) { r.AreaCode1 = 813; }, true},
      {"area code 1 other", 9, "800", "812", [](auto& r) { r.AreaCode1 = 813; }, false},
      {"phone 1 with dash", 10, "555-0000", "555-9999", [](auto& r) { r.Phone1 = 5551234; }, true},
      {"phone 1 outside", 10, "555-0000", "555-9999", [](auto& r) { r.Phone1 = 5561234; }, false},
      {"area code 2 negative stored", 11, "0", "999", [](auto& r) { r.AreaCode2 = -1; }, false},
      {"phone 2 with slash and blank", 12, "555/0000", "555 9999", [](auto& r) { r.Phone2 = 5550000; }, true},
      {"erased record inside", 1, "01/01/50", "01/01/50",
       [](auto& r) { r = data::MakeErasedRecord(1002); }, true},
  };
  return cases;
}

TEST(Screening, EachFieldAgainstItsRange) {
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Every row starts from the same base record, so only the field its `set` changes matters.
    data::AddressRecord record = Person("BAKER", "AL", "1 A ST", 1001);
    c.set(record);
    ScreeningRange range;
    ASSERT_EQ(MakeRange(c.field, c.low, c.high, range), RangeStatus::kOk);
    EXPECT_EQ(InRange(range, record), c.inside);
  }
}

TEST(Screening, RangesInTheWrongOrderAreRefused) {
  ScreeningRange range;
  // Equal ends pass, as SM..SM does, even though the high text gains code 128. Only a high end
  // below the low end is refused.
  EXPECT_EQ(MakeRange(3, "10", "5", range), RangeStatus::kWrongOrder);
  EXPECT_EQ(MakeRange(4, "K", "A", range), RangeStatus::kWrongOrder);
  EXPECT_EQ(MakeRange(1, "12/31/99", "01/01/50", range), RangeStatus::kWrongOrder);
  EXPECT_EQ(MakeRange(10, "555-9999", "555-0000", range), RangeStatus::kWrongOrder);
  EXPECT_EQ(MakeRange(4, "SM", "SM", range), RangeStatus::kOk);
  EXPECT_EQ(MakeRange(13, "1", "2", range), RangeStatus::kBadField);
  EXPECT_EQ(MakeRange(0, "1", "2", range), RangeStatus::kBadField);
}

TEST(Screening, RangeValuesAsStored) {
  ScreeningRange range;
  ASSERT_EQ(MakeRange(10, "555-0000", "555-9999", range), RangeStatus::kOk);
  // The dash is dropped and the digits read as one number: 555-0000 becomes 5550000.
  EXPECT_EQ(range.low, 5550000);
  EXPECT_EQ(range.high, 5559999);
  ASSERT_EQ(MakeRange(4, "sm", "sm", range), RangeStatus::kOk);
  EXPECT_EQ(range.low_text, "SM");
  EXPECT_EQ(range.high_text, std::string("SM") + static_cast<char>(128));
}

TEST(Screening, EntryNumbers) {
  EXPECT_EQ(EntryNumber(""), 0);
  EXPECT_EQ(EntryNumber("12"), 12);
  EXPECT_EQ(EntryNumber(" 7"), 7);
  EXPECT_EQ(EntryNumber("2.5"), 2);  // halves to even
  EXPECT_EQ(EntryNumber("3.5"), 4);
  // Eleven nines exceed int32, so the result saturates.
  EXPECT_EQ(EntryNumber("99999999999"), INT32_MAX);
  // "x1" gives 0 because it starts with no digit; the later digit is not read.
  EXPECT_EQ(EntryNumber("x1"), 0);
}

TEST(Screening, FieldTableFixesWidthsAndKinds) {
  EXPECT_EQ(FindScreeningField(0), nullptr);
  EXPECT_EQ(FindScreeningField(13), nullptr);
  EXPECT_EQ(FindScreeningField(6)->width, 2);
  // A ZIP code is compared as text, so "33462-1234" can lie between 33400 and 33499.
  EXPECT_EQ(FindScreeningField(7)->kind, ScreenKind::kText);  // ZIP codes compare as text
  EXPECT_EQ(FindScreeningField(10)->kind, ScreenKind::kPhone);
  EXPECT_EQ(FindScreeningField(1)->title, "RECORD ENTRY DATE");
}

}  // namespace
}  // namespace zant::toolbox
