/*
 * Checks how a record becomes label lines and how label lines become printer bytes, one, two or
 * three across. The table test covers the closing-up rules for blank attention, street and city
 * lines. The byte tests fix the control prefixes, the column of each label in a row and the blanks
 * written for empty labels. LayoutLines is checked for column counting that skips control bytes,
 * and CardCentreColumn for rounding halves to even.
 */
#include "reports/label_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "reports/layout_line.h"
#include "reports/tests/layout_fixture.h"

namespace zant::reports {
namespace {

using testing::Person;
using testing::RecordOf;
using testing::Visible;

const Person kFull{"Lee", "Ann", "Sales Dept", "1 Elm St", "Springfield", "IL", "62701", "USA"};

TEST(LabelLines, TableOfRecords) {
  struct Case {
    const char* what;
    Person person;
    LabelLines lines;
  };
  // Each case has five lines. A blank attention closes up once, moving later lines up and leaving
  // the last one empty. A street blank in that spot then stays an empty line. With only a ZIP, the
  // city line keeps the blank before it.
  const std::vector<Case> cases{
      {"all fields", kFull, {"Ann Lee", "Sales Dept", "1 Elm St", "Springfield, IL 62701", "USA"}},
      {"no first name", {"Acme Co", "", "Att: Bo", "2 Oak", "Paris", "", "75001", "France"},
       {"Acme Co", "Att: Bo", "2 Oak", "Paris 75001", "France"}},
      {"blank attention closes up once", {"Lee", "Ann", "", "1 Elm St", "Springfield", "IL", "62701", "USA"},
       {"Ann Lee", "1 Elm St", "Springfield, IL 62701", "USA", ""}},
      {"blank attention and street: street stays an empty line",
       {"Lee", "Ann", "", "", "Springfield", "IL", "62701", ""},
       {"Ann Lee", "", "Springfield, IL 62701", "", ""}},
      {"city, state and ZIP blank", {"Lee", "Ann", "Att", "1 Elm St", "", "", "", ""},
       {"Ann Lee", "Att", "1 Elm St", "", ""}},
      {"only the ZIP", {"Lee", "Ann", "Att", "1 Elm St", "", "", "62701", ""},
       {"Ann Lee", "Att", "1 Elm St", " 62701", ""}},
      {"international", {"Muller", "Hans", "c/o Firma", "Hauptstr. 5", "Berlin", "", "10115", "Germany"},
       {"Hans Muller", "c/o Firma", "Hauptstr. 5", "Berlin 10115", "Germany"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelLinesOf(RecordOf(c.person)), c.lines) << c.what;
}

TEST(LabelLines, FromBrowseKeepsWholeFieldsAndABlankCityLine) {
  const Person p{"Lee", "Ann", "Att", "1 Elm St", "", "", "", "USA"};
  const LabelLines lines = OneLabelLinesOf(RecordOf(p));
  // From browse, fields keep their full width: attention 3 + 27 and street 8 + 22 make 30
  // characters each, and a blank city line prints as a single blank.
  EXPECT_EQ(lines[1], "Att" + std::string(27, ' '));
  EXPECT_EQ(lines[2], "1 Elm St" + std::string(22, ' '));
  EXPECT_EQ(lines[3], " ");
  EXPECT_EQ(lines[4], "USA");
  const LabelLines closed = OneLabelLinesOf(RecordOf({"Lee", "", "", "1 Elm St", "Rome", "", "", "Italy"}));
  // Closing up still applies: with no attention, street, city and country move up and the last
  // line is empty.
  EXPECT_EQ(closed, (LabelLines{"Lee", "1 Elm St" + std::string(22, ' '), "Rome ", "Italy", ""}));
}

TEST(LabelBytes, OneAcross) {
  // One across starts with DC2 and ESC P, then an empty line before the five label lines.
  EXPECT_EQ(Visible(SingleLabelBytes(LabelLinesOf(RecordOf(kFull)))),
            Visible("\x12\x1bP\r\nAnn Lee\r\nSales Dept\r\n1 Elm St\r\nSpringfield, IL 62701\r\nUSA\r\n"));
}

TEST(LabelBytes, TwoAcrossWritesTheBlanksOfAnEmptyRightLabel) {
  const std::vector<LabelLines> row{LabelLines{"A", "B", "", "", ""}, LabelLines{}};
  // Two across starts with ESC P and SI on a line of their own.
  std::string want = "\x1bP\x0f\r\n";
  const std::string pad6(6, ' ');
  // The left label starts at column 7 and the right one at column 52: 6 + "A" + 44 blanks reach
  // column 51. An empty right label still gets 51 blanks a line, written out, not trimmed.
  want += pad6 + "A" + std::string(44, ' ') + "\r\n";
  want += pad6 + "B" + std::string(44, ' ') + "\r\n";
  for (int i = 0; i < 3; ++i) want += std::string(51, ' ') + "\r\n";
  EXPECT_EQ(Visible(LabelRowBytes(row)), Visible(want));
}

TEST(LabelBytes, ThreeAcrossColumns) {
  const std::vector<LabelLines> row{LabelLines{"L", "", "", "", ""}, LabelLines{"M", "", "", "", ""},
                                    LabelLines{"R", "", "", "", ""}};
  const std::vector<std::string> lines = SplitLines(LabelRowBytes(row));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "\x1bP\x0f");
  // The labels sit at columns 7, 52 and 96: 6 + 1 + 44 = 51 before "M", 52 + 43 = 95 before "R";
  // an empty line runs 95 blanks.
  EXPECT_EQ(lines[1], std::string(6, ' ') + "L" + std::string(44, ' ') + "M" + std::string(43, ' ') + "R");
  EXPECT_EQ(lines[5], std::string(95, ' '));
}

TEST(LabelBytes, ALongLinePushesTheNextLabelOntoANewLineAtItsColumn) {
  const std::string long_name(46, 'N');  // columns 7 to 52
  const std::vector<LabelLines> row{LabelLines{long_name, "", "", "", ""}, LabelLines{"Right", "", "", "", ""}};
  const std::vector<std::string> lines = SplitLines(LabelRowBytes(row));
  // The name reaches column 52, where the right label starts, so "Right" goes to a new line padded
  // to column 52 and the row has 7 lines, not 6.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], std::string(6, ' ') + long_name);
  EXPECT_EQ(lines[2], std::string(51, ' ') + "Right");
}

TEST(LabelBytes, FromBrowseNameFollowsTheControlBytes) {
  const std::string bytes = OneLabelBytes(LabelLinesOf(RecordOf(kFull)));
  // From browse, the name follows the control bytes on the same line and an empty line ends the
  // label.
  EXPECT_EQ(Visible(bytes), Visible("\x12\x1bPAnn Lee\r\nSales Dept\r\n1 Elm St\r\nSpringfield, IL 62701\r\nUSA\r\n\r\n"));
}

TEST(TestLabels, EachAcross) {
  const std::string x33(33, 'X');
  std::string one = "\x12\x1bP";
  for (int block = 0; block < 2; ++block) {
    for (int i = 0; i < 5; ++i) one += x33 + "\r\n";
    one += "\r\n";
  }
  // One across: two blocks of five 33-character X lines, each block followed by an empty line.
  EXPECT_EQ(Visible(TestLabelBytes(1)), Visible(one));

  const std::string x30(30, 'X');
  // Two and three across use 30 X's per label: 6 + 30 + 15 = 51 before the second label at 52, and
  // 81 + 14 = 95 before the third at 96.
  const std::string three_line = std::string(6, ' ') + x30 + std::string(15, ' ') + x30 + std::string(14, ' ') + x30;
  std::string three;
  for (int block = 0; block < 2; ++block) {
    three += "\x1bP\x0f\r\n";
    for (int i = 0; i < 5; ++i) three += three_line + "\r\n";
  }
  EXPECT_EQ(Visible(TestLabelBytes(3)), Visible(three));
  const std::vector<std::string> two = SplitLines(TestLabelBytes(2));
  // Two blocks, each a control line and five text lines, make 12 lines.
  ASSERT_EQ(two.size(), 12u);
  EXPECT_EQ(two[1], std::string(6, ' ') + x30 + std::string(15, ' ') + x30);
}

TEST(LayoutLines, ControlBytesDoNotCountAndHalvesRoundToEven) {
  LayoutLines out;
  out.Text("\x12\x1bP").At(3, "x");
  // DC2 and ESC take no column but P takes column 1, so one blank reaches column 3 and the next
  // free column is 4.
  EXPECT_EQ(out.bytes(), "\x12\x1bP x");
  EXPECT_EQ(out.column(), 4);
  out.At(0, "y");  // past column 1: a new line
  EXPECT_EQ(out.bytes(), "\x12\x1bP x\r\ny");
  EXPECT_EQ(CardCentreColumn(9), 16);   // 15.5
  EXPECT_EQ(CardCentreColumn(11), 14);  // 14.5
  EXPECT_EQ(CardCentreColumn(41), 0);   // -0.5
}

}  // namespace
}  // namespace zant::reports
