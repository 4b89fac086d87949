// The host's colour dialog on a true colour: the true colour typed as red, green and blue wins over
// the index, refusals keep the dialog open, the box is offered only with its tab, and an index
// colour chosen afterwards is an index colour again; the palette's colours by index.
#include <gtest/gtest.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "MessageBoxExpectations.h"
#include "cad/AcEd.h"

namespace {

const int kColourBox = 1002;
const int kTrueColourBox = 1006;

using Step = std::function<void(HWND)>;

struct Answer {
  bool ok;
  AcCmColor colour;
  std::wstring shownTrueColour;
  bool trueColourBoxShown;
};

Answer RunDialog(const AcCmColor& start, int tabs, std::vector<Step> steps) {
  Answer a{false, start, L"", false};
  size_t next = 0;
  ktn::ui::SetModalResponder([&](HWND dlg) {
    if (next >= steps.size()) return false;
    if (next == 0) {
      wchar_t shown[32] = {};
      ::GetDlgItemTextW(dlg, kTrueColourBox, shown, 32);
      a.shownTrueColour = shown;
      a.trueColourBoxShown = ::IsWindowVisible(::GetDlgItem(dlg, kTrueColourBox));
    }
    while (next < steps.size() && ::IsWindow(dlg)) {
      steps[next++](dlg);
      ktn::ui::PumpMessages();
    }
    return true;
  });
  AcCmColor layer;
  layer.setColorIndex(7);
  a.ok = acedSetColorDialogTrueColor(a.colour, false, layer, tabs);
  ktn::ui::SetModalResponder(nullptr);
  EXPECT_EQ(steps.size(), next) << "steps left when the dialog ended";
  return a;
}

Step Type(int id, const wchar_t* text) {
  return [=](HWND dlg) { ::SetDlgItemTextW(dlg, id, text); };
}
Step Press(int id) {
  return [=](HWND dlg) { ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}

AcCmColor Rgb(int r, int g, int b) {
  AcCmColor c;
  c.setRGB((Adesk::UInt8)r, (Adesk::UInt8)g, (Adesk::UInt8)b);
  return c;
}

TEST(CadColorDialogTrueColor, ATypedTrueColourWinsAndRefusalsKeepTheDialogOpen) {
  struct Case {
    const wchar_t* typed;
    bool refused;
  };
  const Case cases[] = {{L"255,128,0", false}, {L" 255 , 128 , 0 ", false}, {L"255，128，0", false},
                        {L"256,0,0", true},    {L"1,2", true},             {L"1,2,3,4", true},
                        {L"a,b,c", true},      {L"1 2,3,4", true},         {L",1,2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    ktntest::ScopedMessageBoxExpectation refusal(L"真彩色");
    AcCmColor start;
    start.setColorIndex(3);
    std::vector<Step> steps{Type(kTrueColourBox, c.typed), Press(IDOK)};
    if (c.refused) steps.push_back(Press(IDCANCEL));
    const Answer a = RunDialog(start, kACITab | kTrueColorTab, steps);
    EXPECT_TRUE(a.trueColourBoxShown);
    EXPECT_EQ(!c.refused, a.ok);
    EXPECT_EQ(c.refused ? 1 : 0, refusal.Count());
    if (c.refused) {
      EXPECT_EQ(start, a.colour);
    } else {
      EXPECT_EQ(Rgb(255, 128, 0), a.colour);
      EXPECT_TRUE(a.colour.isByColor());
      EXPECT_EQ(30, a.colour.colorIndex());  // the index colour nearest it
    }
  }
}

TEST(CadColorDialogTrueColor, ATrueColourShowsAndAnIndexChosenOverItIsAnIndexColourAgain) {
  Answer a = RunDialog(Rgb(1, 2, 3), kACITab | kTrueColorTab, {Type(kTrueColourBox, L""), Type(kColourBox, L"5"), Press(IDOK)});
  EXPECT_EQ(L"1,2,3", a.shownTrueColour);
  EXPECT_TRUE(a.ok);
  EXPECT_FALSE(a.colour.isByColor());
  EXPECT_EQ(5, a.colour.colorIndex());
  // Without the true-colour tab the box is not offered and typing into it changes nothing.
  AcCmColor start;
  start.setColorIndex(2);
  a = RunDialog(start, kACITab, {Type(kTrueColourBox, L"9,9,9"), Press(IDOK)});
  EXPECT_FALSE(a.trueColourBoxShown);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(start, a.colour);
}

TEST(CadColorDialogTrueColor, ThePalettesColoursByIndexHaveRedInTheLowestByte) {
  EXPECT_EQ(0x0000FFu, acedGetRGB(1));
  EXPECT_EQ(0xFF0000u, acedGetRGB(5));
  EXPECT_EQ(0u, acedGetRGB(256));
  EXPECT_EQ(0u, acedGetRGB(-1));
}

}  // namespace
