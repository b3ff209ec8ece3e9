/*
 * Holds the screen codec to its byte format. As the reference coder below lays out, each plane is
 * coded in turn, characters then attributes. A byte that differs from the one before is written as
 * itself, with FFh written as FF 00. Three or more repeats of the previous byte become FF and a
 * count, fewer are written out, and each 255 repeats emit FF FF. The tests check exact codes and
 * round trips, and how the expander handles overlong, cut-short, empty and random streams.
 */
#include "screens/codec.h"

#include <gtest/gtest.h>

#include <random>

namespace zant::screens {
namespace {

using Bytes = std::vector<uint8_t>;

// Characters come from the list and then rest_char, every cell with the one attribute, so only the
// start of the character plane varies.
ScreenImage ImageWithChars(const Bytes& chars, uint8_t rest_char, uint8_t attr) {
  ScreenImage image;
  for (size_t i = 0; i < image.size(); ++i) image[i] = host::Cell{i < chars.size() ? chars[i] : rest_char, attr};
  return image;
}

TEST(CompressScreen, UniformPlaneIsOneByteAndEightRepeats) {
  ScreenImage image;
  image.fill(host::Cell{0x20, 0x1F});
  // One literal and 1999 repeats: seven FF FF codes of 255 each make 1785, and FF D6 adds 214, so
  // 1 + 1785 + 214 = 2000 cells.
  const Bytes expected_plane = {0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD6};
  Bytes expected = expected_plane;
  Bytes attrs = expected_plane;
  // The attribute plane codes the same way, with 1Fh as its first byte.
  attrs[0] = 0x1F;
  expected.insert(expected.end(), attrs.begin(), attrs.end());
  EXPECT_EQ(CompressScreen(image), expected);
}

// A run at the start of the character plane, then a different byte: the
// run's code must be exactly as listed.
struct RunCase {
  const char* name;
  Bytes plane_start;
  Bytes code_start;
};

class RunCoding : public testing::TestWithParam<RunCase> {};

TEST_P(RunCoding, CodesTheRunExactly) {
  const RunCase& c = GetParam();
  const ScreenImage image = ImageWithChars(c.plane_start, 'A', 7);
  const Bytes coded = CompressScreen(image);
  ASSERT_GE(coded.size(), c.code_start.size() + 1);
  EXPECT_EQ(Bytes(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(c.code_start.size())), c.code_start);
  // Checking the byte after the run's code pins where the run ends, since 'A' starts the rest of
  // the plane.
  EXPECT_EQ(coded[c.code_start.size()], 'A');

  ScreenImage back;
  const ExpandResult r = ExpandScreen(coded, back);
  EXPECT_EQ(r.status, ExpandStatus::kOk);
  EXPECT_EQ(r.consumed, coded.size());
  EXPECT_EQ(back, image);
}

// Worked codes: four spaces are one literal plus FF 03. A run of 256 is one literal plus exactly
// 255 repeats, FF FF and nothing more, and a run of 300 adds FF 2C for the last 44. Runs of two or
// three stay literal, and each lone FFh is escaped as FF 00.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunCoding,
    testing::Values(RunCase{"one", {0x20}, {0x20}},
                    RunCase{"two", {0x20, 0x20}, {0x20, 0x20}},
                    RunCase{"three", Bytes(3, 0x20), {0x20, 0x20, 0x20}},
                    RunCase{"four", Bytes(4, 0x20), {0x20, 0xFF, 0x03}},
                    RunCase{"exactly_256", Bytes(256, 0x20), {0x20, 0xFF, 0xFF}},
                    RunCase{"three_hundred", Bytes(300, 0x20), {0x20, 0xFF, 0xFF, 0xFF, 0x2C}},
                    RunCase{"single_ff", {0xFF}, {0xFF, 0x00}},
                    RunCase{"two_ff", {0xFF, 0xFF}, {0xFF, 0x00, 0xFF, 0x00}},
                    RunCase{"four_ff", Bytes(4, 0xFF), {0xFF, 0x00, 0xFF, 0x03}},
                    RunCase{"ff_between", {0x42, 0xFF, 0x42}, {0x42, 0xFF, 0x00, 0x42}}),
    [](const testing::TestParamInfo<RunCase>& case_info) { return std::string(case_info.param.name); });

TEST(CompressScreen, RandomImagesRoundTrip) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    ScreenImage image;
    // Runs of random length, often of FFh, so escapes meet repeats.
    size_t i = 0;
    while (i < image.size()) {
      const size_t len = std::min<size_t>(image.size() - i, rng() % 600 + 1);
      // About one character in three and one attribute in four is FFh, and every seventh cell
      // flips the attribute's low bit, so attribute runs break while character runs go on.
      const auto ch = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 256);
      const auto attr = static_cast<uint8_t>(rng() % 4 == 0 ? 0xFF : rng() % 256);
      for (size_t k = 0; k < len; ++k) image[i + k] = host::Cell{ch, static_cast<uint8_t>(k % 7 == 0 ? attr ^ 1 : attr)};
      i += len;
    }
    const Bytes coded = CompressScreen(image);
    ScreenImage back;
    const ExpandResult r = ExpandScreen(coded, back);
    ASSERT_EQ(r.status, ExpandStatus::kOk);
    ASSERT_EQ(r.consumed, coded.size());
    ASSERT_EQ(back, image) << "round " << round;
  }
}

TEST(ExpandScreen, RepeatPastThePlaneEndStopsThere) {
  // Char plane: 'X' then eight repeats of 255, 41 past the plane's end; the
  // surplus is dropped, not spilled into the attribute plane.
  Bytes stream = {'X'};
  for (int i = 0; i < 8; ++i) stream.insert(stream.end(), {0xFF, 0xFF});
  stream.insert(stream.end(), {0x1E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD6});
  ScreenImage image;
  const ExpandResult r = ExpandScreen(stream, image);
  EXPECT_EQ(r.status, ExpandStatus::kOk);
  // Consuming the whole stream shows that the 41 surplus cells were read and dropped, and the
  // attribute plane's 1Eh then fills every cell.
  EXPECT_EQ(r.consumed, stream.size());
  for (const host::Cell& c : image) ASSERT_EQ(c, (host::Cell{'X', 0x1E}));
}

TEST(ExpandScreen, EveryTruncationIsReportedAndStaysInBounds) {
  ScreenImage image;
  // Characters change every 37 cells and attributes every 300, so both planes carry many codes and
  // each prefix cuts somewhere inside them.
  for (size_t i = 0; i < image.size(); ++i) image[i] = host::Cell{static_cast<uint8_t>(i / 37), static_cast<uint8_t>(i / 300)};
  const Bytes coded = CompressScreen(image);
  for (size_t len = 0; len < coded.size(); ++len) {
    ScreenImage out;
    const ExpandResult r = ExpandScreen(std::span<const uint8_t>(coded.data(), len), out);
    // Every strict prefix, down to the empty one, must come back as truncated without claiming
    // more bytes than it was given.
    ASSERT_EQ(r.status, ExpandStatus::kTruncated) << len;
    ASSERT_LE(r.consumed, len);
  }
}

TEST(ExpandScreen, EmptyStreamGivesBlankScreen) {
  ScreenImage out;
  out.fill(host::Cell{'Q', 99});
  const ExpandResult r = ExpandScreen({}, out);
  EXPECT_EQ(r.status, ExpandStatus::kTruncated);
  // A truncated stream still leaves every cell a blank with attribute 7, whatever the image held
  // before.
  for (const host::Cell& c : out) ASSERT_EQ(c, (host::Cell{' ', 7}));
}

TEST(ExpandScreen, RepeatBeforeAnyByteRepeatsZero) {
  // A hostile plane that opens with a repeat: defined, not garbage.
  Bytes stream = {0xFF, 0x05, 'B'};
  ScreenImage out;
  ExpandScreen(stream, out);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<size_t>(i)].ch, 0);
  // The five repeats ahead of any literal come out as byte 0, and 'B' follows at index 5.
  EXPECT_EQ(out[5].ch, 'B');
}

TEST(ExpandScreen, RandomStreamsNeverMisbehave) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    Bytes stream(rng() % 5000);
    for (uint8_t& b : stream) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0xFF : rng() % 256);
    ScreenImage out;
    const ExpandResult r = ExpandScreen(stream, out);
    // Only the consumed count is checked: random streams mostly end early or overrun, so their
    // status varies.
    ASSERT_LE(r.consumed, stream.size());
  }
}


// The coding rules written out one by one, to hold the coder to the exact
// bytes (a round trip alone would accept any decodable stream).
Bytes ReferencePlane(const Bytes& plane) {
  Bytes out;
  auto plain = [&out](uint8_t b) {
    out.push_back(b);
    if (b == 0xFF) out.push_back(0x00);
  };
  // Starting at -1 matches no byte, so the first byte of a plane is always written as itself.
  int previous = -1;
  int repeats = 0;
  auto flush = [&] {
    // Three or more pending repeats cost two bytes as FF n; one or two cost no more as plain
    // copies.
    if (repeats >= 3) {
      out.push_back(0xFF);
      out.push_back(static_cast<uint8_t>(repeats));
    } else {
      for (int k = 0; k < repeats; ++k) plain(static_cast<uint8_t>(previous));
    }
    repeats = 0;
  };
  for (uint8_t b : plane) {
    if (b == previous) {
      // At 255 repeats the count is written as FF FF and restarts, still against the same previous
      // byte; e.g. 257 equal bytes give a literal, FF FF and one more literal.
      if (++repeats == 255) {
        out.push_back(0xFF);
        out.push_back(0xFF);
        repeats = 0;
      }
    } else {
      flush();
      plain(b);
      previous = b;
    }
  }
  if (repeats > 0) flush();
  return out;
}

TEST(CompressScreen, MatchesTheRulesByteForByte) {
  std::mt19937 rng(777);
  for (int round = 0; round < 300; ++round) {
    ScreenImage image;
    size_t i = 0;
    while (i < image.size()) {
      // Run lengths around the 1/2/3 and 255/256 boundaries.
      static constexpr size_t kLengths[] = {1, 2, 3, 4, 254, 255, 256, 257, 258, 510, 511};
      const size_t len = std::min(image.size() - i, kLengths[rng() % std::size(kLengths)]);
      // Characters come from only five values, half of them FFh, so neighbouring runs often share
      // a byte and join into longer runs.
      const auto ch = static_cast<uint8_t>(rng() % 2 == 0 ? 0xFF : rng() % 4);
      const auto attr = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 3);
      for (size_t k = 0; k < len; ++k) image[i + k] = host::Cell{ch, attr};
      i += len;
    }
    Bytes chars, attrs;
    for (const host::Cell& c : image) {
      chars.push_back(c.ch);
      attrs.push_back(c.attr);
    }
    Bytes expected = ReferencePlane(chars);
    const Bytes attr_code = ReferencePlane(attrs);
    expected.insert(expected.end(), attr_code.begin(), attr_code.end());
    ASSERT_EQ(CompressScreen(image), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace zant::screens
