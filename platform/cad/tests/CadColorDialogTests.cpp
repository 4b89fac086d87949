// The host's colour dialog as a person answers it: typing a colour, clicking the palette, the
// meta colours, refusals and cancel; left unanswered it changes nothing.
#include <gtest/gtest.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>
#include <ui/Afxwin.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MessageBoxExpectations.h"
#include "cad/AcEd.h"
#include "TestPaths.h"

namespace {

// The dialog's controls.
const int kPalette = 1001;
const int kColourBox = 1002;
const int kByLayer = 1004;

using Step = std::function<void(HWND)>;

// Sets the colour box's text directly, as typing would; nothing checks it until OK is pressed.
Step Type(const wchar_t* text) {
  return [=](HWND dlg) { ::SetDlgItemTextW(dlg, kColourBox, text); };
}
// Sends the dialog the WM_COMMAND a click on that button would, so the handler runs at once.
Step Press(int id) {
  return [=](HWND dlg) { ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}
// Reads at most 31 characters from the colour box and compares them with the expected text.
Step Shows(const wchar_t* text) {
  return [=](HWND dlg) {
    wchar_t shown[32] = {};
    ::GetDlgItemTextW(dlg, kColourBox, shown, 32);
    EXPECT_EQ(std::wstring(text), std::wstring(shown));
  };
}

struct Answer {
  bool ok;
  int colour;
};

// Installs a modal responder that runs the steps in order, pumping messages after each, and stops
// early once the dialog window is gone; with no steps left it returns false and leaves the dialog
// unanswered.
Answer RunDialog(int colour, bool meta, std::vector<Step> steps) {
  size_t next = 0;
  ktn::ui::SetModalResponder([&](HWND dlg) {
    if (next >= steps.size()) return false;
    while (next < steps.size() && ::IsWindow(dlg)) {
      steps[next++](dlg);
      ktn::ui::PumpMessages();
    }
    return true;
  });
  // Blocks until the dialog ends; the responder runs inside this call and may change colour, which
  // is then returned.
  const bool ok = acedSetColorDialog(colour, meta, 7);
  // The responder captures this call's locals by reference, so it must be cleared before they go
  // out of scope.
  ktn::ui::SetModalResponder(nullptr);
  // A leftover step means the dialog closed earlier than the script expected.
  EXPECT_EQ(steps.size(), next) << "steps left when the dialog ended";
  return {ok, colour};
}

TEST(CadColorDialog, TypedColoursAreTakenOnOkAndRefusedWhenNotAllowed) {
  struct Case {
    const wchar_t* typed;
    bool meta;
    bool refused;
    int colour;  // what the call gives back
  };
  const Case cases[] = {
      {L"3", false, false, 3},        {L" 255 ", false, false, 255}, {L"随层", true, false, 256},
      {L"bylayer", true, false, 256}, {L"随块", true, false, 0},     {L"256", true, false, 256},
      {L"随层", false, true, 1},      {L"0", false, true, 1},        {L"256", false, true, 1},
      {L"300", true, true, 1},        {L"红", false, true, 1},       {L"", false, true, 1},
      {L"-3", false, true, 1},
  };
  // Every case starts at colour 1; a refused one must leave the colour at 1 and show exactly one
  // message box.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << CString(c.typed).ToUtf8() << "\" meta " << c.meta);
    ktntest::ScopedMessageBoxExpectation refusal(L"颜色号");
    std::vector<Step> steps{Shows(L"1"), Type(c.typed), Press(IDOK)};
    // A refusal keeps the dialog open, so a Cancel is needed to end it.
    if (c.refused) steps.push_back(Press(IDCANCEL));
    const Answer a = RunDialog(1, c.meta, steps);
    EXPECT_EQ(!c.refused, a.ok);
    EXPECT_EQ(c.colour, a.colour);
    EXPECT_EQ(c.refused ? 1 : 0, refusal.Count());
  }
}

TEST(CadColorDialog, CancelKeepsTheColourAndMetaButtonsWorkOnlyWhenAllowed) {
  Answer a = RunDialog(5, false, {Type(L"9"), Press(IDCANCEL)});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(5, a.colour);
  // Starting at 256 with meta colours allowed shows the layer text, and pressing the by-layer
  // button replaces the typed 4 with it.
  a = RunDialog(256, true, {Shows(L"随层"), Type(L"4"), Press(kByLayer), Shows(L"随层"), Press(IDOK)});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(256, a.colour);
  // Without meta colours the by-layer button is disabled, so pressing it leaves 3 shown.
  a = RunDialog(3, false,
                {[](HWND dlg) { EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, kByLayer))); }, Press(kByLayer),
                 Shows(L"3"), Press(IDOK)});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(3, a.colour);
}

TEST(CadColorDialog, APaletteClickChoosesItsColourAndADoubleClickCloses) {
  // Swatch 20 lies in row 1, column 4 of 16.
  const auto swatch = [](HWND dlg, int index) {
    HWND palette = ::GetDlgItem(dlg, kPalette);
    RECT r;
    ::GetClientRect(palette, &r);
    // Each swatch cell is a sixteenth of the palette's width and height; the click lands at its
    // centre, e.g. index 141 is row 8, column 13.
    const int w = r.right / 16, h = r.bottom / 16;
    return ktn::ui::ScreenPoint(palette, (index % 16) * w + w / 2, (index / 16) * h + h / 2);
  };
  Answer a = RunDialog(1, false,
                       {[&](HWND dlg) { ktn::ui::Click(swatch(dlg, 20)); }, Shows(L"20"),
                        [&](HWND dlg) {
                          const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
                          std::filesystem::create_directories(out);
                          EXPECT_TRUE(ktn::ui::snapshot(dlg, (out / "cad-colour-dialog.png").string().c_str()));
                        },
                        Press(IDOK)});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(20, a.colour);
  // Two clicks on the same swatch count as a double click, which closes the dialog with OK, so no
  // OK step follows.
  a = RunDialog(1, false, {[&](HWND dlg) {
                  ktn::ui::Click(swatch(dlg, 141));
                  ktn::ui::Click(swatch(dlg, 141));
                }});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(141, a.colour);
}

TEST(CadColorDialog, LeftUnansweredItChangesNothing) {
  int colour = 6;
  // No responder is set here, so the dialog gets no answer: the call returns false, the colour
  // stays 6, and stderr names the dialog.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(acedSetColorDialog(colour, false, 7));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(6, colour);
  EXPECT_NE(err.find("[选择颜色]"), std::string::npos) << err;
}

}  // namespace
