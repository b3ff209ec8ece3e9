/*
 * Checks RecordImage, which loads a list file's records into memory and serves them, against
 * reading the same records from the file. For each record number, Read must give the same encoded
 * record and the same Status as ReadRecord. Lay writes the bytes to a new file and reopens it into
 * the fixture's list. Load takes a record count and, in the second test, a byte limit. It fails,
 * with nothing loaded, when the file is larger than that limit or when a read fails.
 */
#include "data/record_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos.h"

namespace zant::data {
namespace {

// Record n of a file whose bytes differ at every position, so a record
// served from the wrong place shows.
std::string FileBytes(int64_t length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  // A record is 264 bytes. The i*7 term steps through the letters and the i/264 term shifts each
  // record by one more, so byte 0 is 'A' and byte 264 is 'D' where i*7 alone would give 'C'.
  for (int64_t i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>('A' + (i * 7 + i / 264) % 26);
  return bytes;
}

class RecordImageTest : public ::testing::Test {
 protected:
  void Lay(const std::string& bytes) {
    host::Handle h = -1;
    ASSERT_EQ(dos.CreateFile("L.LST", 0, h), 0);
    uint32_t done = 0;
    int status = 0;
    if (!bytes.empty()) dos.WriteBlock(h, bytes.data(), static_cast<uint32_t>(bytes.size()), done, status);
    dos.CloseFile(h);
    // The file is opened again into list.ListHandle, the handle both ReadRecord and Load use.
    ASSERT_EQ(dos.OpenFile("L.LST", 2, 2, list.ListHandle), 0);
  }
  void TearDown() override { dos.CloseFile(list.ListHandle); }

  host::Dos dos{host::FileSpace::kMemory};
  AddressList list{dos};
};

// Every record, whole or cut, comes out as the file read gives it.
TEST_F(RecordImageTest, ServesRecordsAsTheFileDoes) {
  // Lengths: five whole records; five records plus a tail of 140, 131 or 263 bytes, so the last
  // record is cut short; and a single record.
  for (const int64_t length : {264 * 5, 264 * 5 + 140, 264 * 5 + 131, 264 * 5 + 263, 264}) {
    SCOPED_TRACE(length);
    Lay(FileBytes(length));
    const int32_t count = RecordCount(list);
    RecordImage image;
    ASSERT_TRUE(image.Load(list, count));
    AddressList from_image{dos};
    for (int32_t n = 1; n <= count; ++n) {
      ReadRecord(list, n);
      image.Read(from_image, n);
      EXPECT_EQ(EncodeRecord(from_image.Record), EncodeRecord(list.Record)) << n;
      EXPECT_EQ(from_image.Status, list.Status) << n;
    }
    // Closed here because the next Lay opens the handle again.
    dos.CloseFile(list.ListHandle);
  }
}

TEST_F(RecordImageTest, TooLargeOrUnreadableFilesAreNotHeld) {
  Lay(FileBytes(264 * 4));
  RecordImage image;
  // The file is 1056 bytes; a limit one byte below that is refused, while the last Load shows that
  // a limit equal to the size is enough.
  EXPECT_FALSE(image.Load(list, 4, 264 * 4 - 1));
  EXPECT_FALSE(image.loaded());
  dos.InjectFault({host::FaultOp::kRead, 1, host::FaultKind::kIoError});
  EXPECT_FALSE(image.Load(list, 4));
  EXPECT_FALSE(image.loaded());
  EXPECT_TRUE(image.Load(list, 4, 264 * 4));
}

}  // namespace
}  // namespace zant::data
