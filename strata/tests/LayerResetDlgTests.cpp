// The one-key layering: the swatch text of index and true colours, the layering itself on a drawing
// ezdxf made and reads back, and the dialog with its page in the real browser engine, driven from
// the page (its buttons clicked by the mouse and by script) and by messages, opened twice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <ui/Modal.h>
#include <web/Browser.h>
#include <web/ChromiumBrowser.h>

#include "LayerResetDlg.h"
#include "LayerResetView.h"
#include "StrataHostFixture.h"

namespace {

using LayerResetTest = stratatest::StrataHostTest;

AcCmColor Index(Adesk::UInt16 i) {
  AcCmColor c;
  c.setColorIndex(i);
  return c;
}

AcCmColor Rgb(int r, int g, int b) {
  AcCmColor c;
  c.setRGB((Adesk::UInt8)r, (Adesk::UInt8)g, (Adesk::UInt8)b);
  return c;
}

TEST(LayerResetView, SwatchTextIsRedGreenBlueOfTheIndexOrTheTrueColour) {
  const struct {
    AcCmColor color;
    const wchar_t* text;
  } cases[] = {{Index(1), L"FF0000"}, {Index(3), L"00FF00"}, {Index(5), L"0000FF"}, {Index(4), L"00FFFF"},
               {Index(7), L"FFFFFF"}, {Rgb(255, 128, 0), L"FF8000"}, {Rgb(1, 2, 3), L"010203"}};
  for (const auto& c : cases) EXPECT_STREQ(c.text, CLayerResetView::SwatchText(c.color));
}

// Texts, multiline texts, dimensions and hatches of model space; a text in a block, in paper
// space and on a locked layer; a dimension layer of another colour already there.
const char* kLayeringDrawing =
    "doc.layers.add('dim', color=1)\n"
    "doc.layers.add('L')\n"
    "doc.layers.get('L').lock()\n"
    "msp = doc.modelspace()\n"
    "msp.add_text('a', dxfattribs={'insert': (0, 0)})\n"
    "msp.add_mtext('b', dxfattribs={'insert': (0, 10)})\n"
    "msp.add_linear_dim(base=(0, 30), p1=(0, 20), p2=(10, 20)).render()\n"
    "h = msp.add_hatch()\n"
    "h.paths.add_polyline_path([(0, 40), (10, 40), (10, 50)])\n"
    "msp.add_line((0, 60), (10, 60))\n"
    "msp.add_text('locked', dxfattribs={'insert': (0, 70), 'layer': 'L'})\n"
    "doc.blocks.new('BLK').add_text('in block')\n"
    "doc.layout('Layout1').add_text('on paper')\n";

const char* kLayeringReport =
    "for e in doc.modelspace():\n"
    "    print('MODEL', e.dxftype(), e.dxf.layer)\n"
    "print('BLOCK', [e.dxf.layer for e in doc.blocks.get('BLK')])\n"
    "print('PAPER', [e.dxf.layer for e in doc.layout('Layout1')])\n"
    "for name in ['txt', 'dim', 'hat', '0', 'T1']:\n"
    "    if name in doc.layers:\n"
    "        l = doc.layers.get(name)\n"
    "        print('LAYER', name, l.color, l.rgb)\n";

TEST_F(LayerResetTest, LayeringMovesModelSpaceTextsDimensionsAndHatchesOntoTheirColouredLayers) {
  OpenDrawing(kLayeringDrawing);
  CLayerResetDlg::ApplyLayering(L"txt", Rgb(255, 128, 0), L"dim", Index(3), L"hat", Index(8));
  EXPECT_EQ(0, OpenObjects());
  const std::string out = ReadSaved(kLayeringReport + MissingLayers());
  for (const char* line : {"MODEL TEXT txt", "MODEL MTEXT txt", "MODEL DIMENSION dim", "MODEL HATCH hat",
                           "MODEL LINE 0", "MODEL TEXT L", "BLOCK ['0']", "PAPER ['0']", "LAYER dim 3 None",
                           "LAYER hat 8 None", "MISSING []"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The drawing (R2000) keeps the index colour nearest the true colour.
  EXPECT_NE(out.find("LAYER txt 30 None"), std::string::npos) << out;
}

TEST_F(LayerResetTest, AnExistingLayerPickedForTextsTakesTheirColour) {
  OpenDrawing(kLayeringDrawing);
  CLayerResetDlg::ApplyLayering(L"0", Index(4), L"dim", Index(3), L"hat", Index(8));
  const std::string out = ReadSaved(kLayeringReport);
  EXPECT_NE(out.find("MODEL TEXT 0"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL MTEXT 0"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER 0 4 None"), std::string::npos) << out;
  EXPECT_EQ(out.find("LAYER txt"), std::string::npos) << out;
}

// A layer name the host cannot take leaves those entities where they are.
TEST_F(LayerResetTest, ALayerThatCannotBeMadeLeavesItsEntitiesWhereTheyAre) {
  OpenDrawing(kLayeringDrawing);
  CLayerResetDlg::ApplyLayering(L"", Index(4), L"dim", Index(3), L"hat", Index(8));
  const std::string out = ReadSaved(kLayeringReport);
  EXPECT_NE(out.find("MODEL TEXT 0"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL DIMENSION dim"), std::string::npos) << out;
}

bool ChromiumSkipped() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

// What the page's script gives for an expression, as text.
CString Eval(CLayerResetView& view, const wchar_t* script) {
  ktn::web::Browser* browser = view.GetBrowser();
  ktn::web::PageValue result;
  if (!browser) return L"<failed: no browser>";
  // (why, should a run fail: the engine timed out or died, the page threw...)
  const ktn::web::WebStatus status = browser->CallFunction(L"eval", {ktn::web::PageValue::Text(script)}, &result);
  if (status != ktn::web::WebStatus::Ok) return CString(L"<failed: ") + ktn::web::StatusText(status) + L">";
  if (result.type == ktn::web::PageValue::Type::Number) return CString(std::to_wstring(result.number).c_str());
  return CString(result.text.c_str());
}

// Clicks a page element with the mouse, through the view's window messages.
void ClickElement(CLayerResetView& view, const wchar_t* id) {
  CString at = Eval(view, (CString(L"(function(){var r=document.getElementById('") + id +
                           L"').getBoundingClientRect();return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()"));
  const int comma = at.Find(L',');
  ASSERT_GT(comma, 0) << at.ToUtf8();
  const CRect browser = view.GetBrowserRect();
  const int x = _wtoi(at.Left(comma)) + browser.left, y = _wtoi(at.Mid(comma + 1)) + browser.top;
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

CString SwatchColour(CLayerResetView& view, const wchar_t* id) {
  return Eval(view, CString(L"getComputedStyle(document.getElementById('") + id + L"')).backgroundColor");
}

// Answers the dialogs of one opening: waits (up to a limit) for each condition, then acts.
class Script {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void(HWND)> act;
  };
  explicit Script(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ktn::ui::SetModalResponder([this](HWND h) {
      wchar_t caption[64] = {};
      ::GetWindowTextW(h, caption, 64);
      if (std::wstring(caption) == L"选择颜色") {
        ::SetDlgItemTextW(h, 1006, L"255,128,0");
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      }
      if (m_next >= m_steps.size()) return false;
      if (std::chrono::steady_clock::now() > m_deadline) {
        ADD_FAILURE() << "step " << m_next << " never got ready";
        m_next = m_steps.size();
        return false;
      }
      if (!m_steps[m_next].ready()) {
        // Not yet: the loop runs again after a while (the browser's events come meanwhile).
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::PostMessageW(h, WM_NULL, 0, 0);
        return true;
      }
      m_steps[m_next++].act(h);
      return true;
    });
  }
  ~Script() { ktn::ui::SetModalResponder(nullptr); }
  size_t Done() const { return m_next; }

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
  std::chrono::steady_clock::time_point m_deadline;
};

TEST_F(LayerResetTest, TheDialogsPageIsDrivenFromThePageAndByMessagesAndMadeAgainForTheNextOpening) {
  if (ChromiumSkipped()) GTEST_SKIP() << "chromium is not available";
  OpenDrawing(std::string(kLayeringDrawing) + "doc.layers.add('T1')\n"
                                              "msp.add_line((100, 0), (110, 0), dxfattribs={'layer': 'T1'})\n");
  const std::string before = ReadSaved(kLayeringReport, "before.dxf");
  CLayerResetView& view = CLayerResetView::Get();
  CString firstNames, firstSwatch, pickedName, chosenSwatch;
  {
    Script run({
        {[&] { return view.GetSafeHwnd() && view.JScriptOK(); },
         [&](HWND) {
           firstNames = view.GetTextLayer() + L"|" + view.GetDimLayer() + L"|" + view.GetHatchLayer();
           firstSwatch = SwatchColour(view, L"TextColor") + L"|" + SwatchColour(view, L"DimColor") + L"|" +
                         SwatchColour(view, L"HatchColor");
           ClickElement(view, L"TextColour");  // the mouse on the page's button
         }},
        // A click that reached the page before it took input is lost, as a person's would be: clicked
        // again when the swatch has not changed for a while.
        {[&, clickedAt = std::chrono::steady_clock::now()]() mutable {
           if (SwatchColour(view, L"TextColor") == L"rgb(255, 128, 0)") return true;
           if (std::chrono::steady_clock::now() - clickedAt > std::chrono::seconds(5)) {
             ClickElement(view, L"TextColour");
             clickedAt = std::chrono::steady_clock::now();
           }
           return false;
         },
         [&](HWND) {
           chosenSwatch = SwatchColour(view, L"TextColor");
           Eval(view, L"document.getElementById('SelectTextLayer').click()");  // the page's own click
         }},
        {[&] { return view.GetTextLayer() == L"T1"; },
         [&](HWND h) {
           view.GetElementValue(L"TextLayer", pickedName);
           ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
         }},
    });
    const std::wstring transcript = script(L"KTN_OVFC\nW 99,-1 111,1\n\n");
    EXPECT_EQ(std::wstring::npos, transcript.find(L"\u9519")) << CString(transcript.c_str()).ToUtf8();
    EXPECT_EQ(3u, run.Done()) << CString(transcript.c_str()).ToUtf8();
  }
  EXPECT_STREQ(L"txt|dim|hat", firstNames);
  EXPECT_STREQ(L"rgb(0, 255, 255)|rgb(0, 255, 0)|rgb(128, 128, 128)", firstSwatch);
  EXPECT_STREQ(L"rgb(255, 128, 0)", chosenSwatch);
  EXPECT_STREQ(L"T1", pickedName);
  EXPECT_EQ(nullptr, view.GetSafeHwnd());
  EXPECT_EQ(0, OpenObjects());
  const std::string out = ReadSaved(kLayeringReport + MissingLayers());
  EXPECT_NE(out.find("MODEL TEXT T1"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL DIMENSION dim"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL HATCH hat"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER T1 30 None"), std::string::npos) << out;
  EXPECT_NE(out.find("MISSING []"), std::string::npos) << out;
  // One U takes the layering back, the layers made included.
  script(L"U\n");
  EXPECT_EQ(before, ReadSaved(kLayeringReport, "undone.dxf"));

  // Opened again: a new window for the same view; the names start from the page again, the colour
  // chosen stays.
  CString againNames, againSwatch;
  {
    Script run({{[&] { return view.GetSafeHwnd() && view.JScriptOK(); },
                 [&](HWND h) {
                   againNames = view.GetTextLayer();
                   againSwatch = SwatchColour(view, L"TextColor");
                   ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                 }}});
    script(L"KTN_OVFC\n");
    EXPECT_EQ(1u, run.Done());
  }
  EXPECT_STREQ(L"txt", againNames);
  EXPECT_STREQ(L"rgb(255, 128, 0)", againSwatch);
  EXPECT_EQ(nullptr, view.GetSafeHwnd());
}

}  // namespace
