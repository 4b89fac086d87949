// Every layer command run in the host of this process, to its end and cancelled at its prompt: no
// object of the drawing stays open afterwards, and a command refused inside another one does not
// start.
#include <gtest/gtest.h>

#include "StrataHostFixture.h"
#include "StrataHostRun.h"

namespace {

using StrataOpenObjects = stratatest::StrataHostTest;

TEST_F(StrataOpenObjects, EveryCommandClosesWhatItOpensWhicheverWayItEnds) {
  OpenDrawing(std::string(stratatest::kFixture).substr(std::string(stratatest::kFixture).find("for name")));
  const std::string a = "W -1,-1 11,1\n\n", esc = "\x1b\n";
  struct Run {
    const char* name;
    std::string script;
  };
  const Run runs[] = {
      {"QKTC", "KTN_QKTC\n"}, {"QDTC", "KTN_QDTC\n"}, {"QJTC", "KTN_QJTC\n"}, {"SGQB", "KTN_SGQB\n"},
      {"GBTC", "KTN_GBTC\n" + a + esc}, {"DJTC", "KTN_DJTC\n" + a}, {"SDTC", "KTN_SDTC\n" + a},
      {"HSTC", "KTN_HSTC\nW -1,-1 11,66\n\n"}, {"GLTC", "KTN_GLTC\n" + a}, {"GLD", "KTN_GLD\n" + a},
      {"GLS", "KTN_GLS\n" + a}, {"TCTY", "KTN_TCTY\n" + a}, {"TYGC", "KTN_TYGC\n" + a},
      {"TYSC", "KTN_TYSC\nW -1,-1 11,85\n\n"}, {"TYYC", "KTN_TYYC\n" + a}, {"TYHF", "KTN_TYHF\n"},
      {"TYZC", "KTN_TYZC\n" + a}, {"TCPP", "KTN_TCPP\n" + a + "W -1,19 11,21\n\n" + esc},
      {"TCQZ", "KTN_TCQZ\nALL\n\n" + esc}, {"TCHZ", "KTN_TCHZ\nALL\n\n" + esc},
      {"XCQZ", "KTN_XCQZ\n" + a + esc}, {"XCHZ", "KTN_XCHZ\n" + a + esc},
      {"SKQS", "SETVAR TILEMODE 0\nKTN_SKQS\nKTN_SKQJ\nKTN_SKSD\nALL\n\n" + esc + "KTN_SKJS\nALL\n\nSETVAR TILEMODE 1\n"},
  };
  for (const Run& r : runs) {
    script(cadtest::wide(r.script));
    EXPECT_EQ(0, OpenObjects()) << r.name;
    // Cancelled at its first prompt (a command without one simply runs again).
    const std::string name = r.script.substr(0, r.script.find('\n') + 1);
    script(cadtest::wide(name) + L"\x1b\n");
    EXPECT_EQ(0, OpenObjects()) << r.name << " cancelled";
  }
}

// Changing the drawing inside another command's prompt would leave that command's objects and
// selection to a stranger: the layer commands are refused there; the banner is not.
TEST_F(StrataOpenObjects, LayerCommandsAreRefusedInsideAnotherCommandAndTheBannerIsNot) {
  OpenDrawing("doc.layers.add('A')\ndoc.layers.get('A').off()\n");
  std::wstring transcript = script(L"LINE\n'KTN_QKTC\n\x1b\n");
  EXPECT_NE(std::wstring::npos, transcript.find(L"** 该命令不能透明使用 **")) << transcript;
  transcript = script(L"LINE\n'Strata\n\x1b\n");
  EXPECT_NE(std::wstring::npos, transcript.find(L"Strata loaded.")) << transcript;
  // Outside a layout the viewport commands do not start.
  transcript = script(L"KTN_SKQS\n");
  EXPECT_NE(std::wstring::npos, transcript.find(L"** 命令不允许在模型空间中使用 **")) << transcript;
}

}  // namespace
