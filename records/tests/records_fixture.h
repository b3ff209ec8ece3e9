// The shared working list with a new record saved the way the record
// screens save it.
#pragma once

#include <string>

#include "host/testing/looking_keys.h"
#include "records/save_record.h"
#include "tests/support/open_list_fixture.h"

namespace zant::records::testing {

// Lets a test see every record browse showed, as the program waits.
using SnoopingKeys = host::testing::LookingKeys;

class RecordsTest : public tests::OpenListTest {
 protected:
  using OpenListTest::OpenListTest;

  // Saves a new record through SaveRecord, as NewRecords does after Y,
  // in place of the fixture's straight store.
  int32_t AddPerson(const std::string& last, const std::string& first = "", const std::string& city = "") {
    app.CurrentTask = std::string(state::kTaskNewRecord);
    app.list.FieldText = NewPersonTexts(last, first, city);
    EXPECT_EQ(SaveRecord(app), SaveOutcome::kSaved);
    return app.list.RecordNumber;
  }
};

}  // namespace zant::records::testing
