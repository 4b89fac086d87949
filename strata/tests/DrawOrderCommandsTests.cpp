// The draw-order commands on a drawing whose model space has never had a draw order: they ask for
// nothing, change nothing and make no draw-order table.
#include <gtest/gtest.h>

#include "StrataHostFixture.h"

namespace {

using DrawOrderCommands = stratatest::StrataHostTest;

TEST_F(DrawOrderCommands, WithoutADrawOrderTableTheyDoNothingAtAll) {
  OpenDrawing("h = doc.modelspace().add_hatch()\n"
              "h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)])\n"
              "doc.modelspace().add_line((0, 0), (10, 0))\n");
  for (const wchar_t* command : {L"KTN_TCQZ", L"KTN_TCHZ", L"KTN_XCQZ", L"KTN_XCHZ"}) {
    const std::wstring transcript = script(std::wstring(command) + L"\n\x1b\n");
    EXPECT_EQ(std::wstring::npos, transcript.find(L"选择")) << CString(transcript.c_str()).ToUtf8();
  }
  EXPECT_EQ(0, OpenObjects());
  const std::string out = ReadSaved("print('TABLES', len(doc.objects.query('SORTENTSTABLE')))\n");
  EXPECT_NE(out.find("TABLES 0"), std::string::npos) << out;
}

}  // namespace
