// The toolbox's field editor against the main program's: type-ahead kept,
// enhanced-only keys passed over, its own cursor shapes, the console's
// settings put back for the shared picker.
#include <gtest/gtest.h>

#include <string>

#include "kit/testing/test_console.h"
#include "toolbox/test_support/toolbox_fixture.h"
#include "toolbox/ui/toolbox_ui.h"

namespace zant::toolbox {
namespace {

constexpr int kRow = 12;
constexpr int kCol = 20;
constexpr host::Key kF11{0, 133};
constexpr host::Key kF12{0, 134};

using testing::ToolboxScreenTest;

TEST_F(ToolboxScreenTest, KeysTypedAheadReachTheNextPrompt) {
  t.keys.Script("AB{Enter}");
  t.keys.PushTypeAhead({'y', 21});
  std::string text;
  EditField(state, text, 8, kRow, kCol, kit::kClassAll, kit::kAttrYellow);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(t.keys.remaining(), 1u) << "the field must not empty the keyboard buffer";
  GetChoice(state, "YN\r");
  EXPECT_EQ(state.Reply(), "Y");
}

TEST_F(ToolboxScreenTest, EnhancedOnlyKeysArePassedOverSilently) {
  t.keys.Push(kF11).Push(kF12).Script("b{F5}");
  std::string text;
  EditField(state, text, 8, kRow, kCol, kit::kClassAll, kit::kAttrYellow);
  EXPECT_EQ(text, "b");
  EXPECT_EQ(state.KeyCode(), kit::kKeyF5);
  EXPECT_EQ(t.display.bell_count(), 0);
}

TEST_F(ToolboxScreenTest, MainProgramEditorStillEndsOnF11AndEmptiesTheBuffer) {
  t.keys.Push(kF11);
  t.keys.PushTypeAhead({'y', 21});
  std::string text = "AB";
  int width = 8;
  kit::EditField(t.con, text, width, kRow, kCol, kit::kClassAll, false, kit::kAttrYellow);
  EXPECT_EQ(t.con.KeyCode, -133);
  EXPECT_EQ(t.keys.remaining(), 0u);
}

struct ShapeCase {
  const char* what;
  bool insert_on;
  const char* script;  // keys before the one that ends the field
  uint8_t first_line;
};

class ToolboxCursorShape : public ToolboxScreenTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ToolboxCursorShape, WhileEditing) {
  const ShapeCase& c = GetParam();
  t.pc.insert_on = c.insert_on;
  t.keys.Script(c.script);
  std::string text;
  // The script runs out inside the field, so the shape is the one shown.
  EXPECT_THROW(EditField(state, text, 8, kRow, kCol, kit::kClassAll, kit::kAttrYellow), host::ScriptExhausted);
  EXPECT_EQ(t.pc.video.cursor.first_line, c.first_line);
  EXPECT_EQ(t.pc.video.cursor.last_line, 7);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ToolboxCursorShape,
                         ::testing::Values(ShapeCase{"InsertOn", true, "", 4},
                                           ShapeCase{"InsertOff", false, "", 6},
                                           ShapeCase{"InsSwitchesToOverwrite", true, "ab{Ins}", 6},
                                           ShapeCase{"CtrlVSwitchesToInsert", false, "{Ctrl-V}", 4}),
                         [](const auto& shape_case) { return std::string(shape_case.param.what); });

TEST_F(ToolboxScreenTest, ShapeAndConsoleSettingsComeBackAfterTheField) {
  kit::SetCursorShape(t.con, 6, 7);
  t.pc.insert_on = true;
  t.keys.Script("x{Enter}");
  std::string text;
  EditField(state, text, 8, kRow, kCol, kit::kClassAll, kit::kAttrYellow);
  EXPECT_EQ(t.pc.video.cursor.first_line, 6);
  EXPECT_EQ(t.con.fill_char, '_');
  EXPECT_TRUE(t.con.editor_flushes_keys);
  EXPECT_TRUE(t.con.editor_enhanced_keys);
  EXPECT_EQ(t.con.insert_shape.first_line, 0);
  EXPECT_EQ(t.con.overwrite_shape.first_line, 4);
}

// The box frames the text with a column to spare on each side, as zant's own.
TEST_F(ToolboxScreenTest, WorkingBoxLeavesAColumnRightOfTheText) {
  ShowWorking(state, 15);
  EXPECT_EQ(t.Text(14, 32, 17), "╔═══════════════╗");
  EXPECT_EQ(t.Text(15, 32, 17), "║ W O R K I N G ║");
  EXPECT_EQ(t.Text(16, 48, 1), "╝");
}

}  // namespace
}  // namespace zant::toolbox
