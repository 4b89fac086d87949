// The host's raw input as a drag loop reads it (acedGrRead) from scripts, the user break
// (acedUsrBrk) and the progress meter of the status bar.
#include "CadHostFixture.h"

using namespace cadtest;

namespace {
// Reads events until the reader ends (at most 20) and writes each as "type:value", the end as
// "CAN" or "ERR".
std::wstring events(int track, int cursor = CadInputReader::kCrosshair) {
  std::wstring out;
  for (int i = 0; i < 20; ++i) {
    int type = cursor;
    resbuf rb{};
    int r = acedGrRead(track, &type, &rb);
    if (!out.empty()) out += L" ";
    if (r != RTNORM) return out + (r == RTCAN ? L"CAN" : L"ERR");
    wchar_t buf[128];
    if (rb.restype == RTSHORT)
      swprintf(buf, 128, L"%d:%d", type, rb.resval.rint);
    else if (rb.restype == RT3DPOINT)
      swprintf(buf, 128, L"%d:%g,%g,%g", type, rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    else
      swprintf(buf, 128, L"%d:?%d", type, rb.restype);
    out += buf;
  }
  return out + L" HANG";
}

CadCommandLine& line() { return CadHost::instance().commandLine(); }
}  // namespace

class InputReaderTest : public CadHostTest {};

TEST_F(InputReaderTest, ScriptLinesBecomeEventsAndTheEndCancels) {
  const int drag = CadInputReader::kTrackMouse | CadInputReader::kAllKeys | CadInputReader::kCursorType |
                   CadInputReader::kNoOffScreen;
  struct Case {
    const wchar_t* script;
    int track;
    const wchar_t* expected;
  } cases[] = {
      {L"pick 10,20\n", 0, L"3:10,20,0 CAN"},
      {L"move 5,5,1\nmove @1,0\npick @0,2\n", drag, L"5:5,5,1 5:6,5,1 3:6,7,1 CAN"},
      // Without tracking the moves are not reported, but the cursor follows them.
      {L"move 5,5\nmove 7,8\nright\npick @1,1\n", 0, L"25:7,8,0 3:8,9,0 CAN"},
      {L"  RIGHT 3,4  \n", drag, L"25:3,4,0 CAN"},
      {L"key 90\nkey backspace\nkey Enter\nkey z\nkey 8\n", drag, L"2:90 2:8 2:13 2:122 2:8 CAN"},
      // Typed text is a key per character; an empty line is Enter; a blank is a key too.
      {L"Zw\n\n \n", drag, L"2:90 2:119 2:13 2:32 CAN"},
      {L"pick 1,1\n\x1bpick 2,2\n", drag, L"3:1,1,0 CAN"},
      {L"ab\x1b", drag, L"2:97 2:98 CAN"},
      {L"", drag, L"CAN"},
  };
  for (const auto& c : cases) {
    CadHost::instance().resetSession();
    line().queueScript(c.script);
    EXPECT_EQ(events(c.track), c.expected) << c.script;
    EXPECT_EQ(line().errorCount(), 0) << c.script;
  }
}

TEST_F(InputReaderTest, LinesThatAreNoEventAreRefusedAndTheNextIsRead) {
  for (const wchar_t* bad : {L"pick", L"pick abc", L"move 1", L"right x", L"key", L"key 0", L"key 99999", L"key ab",
                             L"key nothing", L"鼠"}) {
    CadHost::instance().resetSession();
    line().queueScript(std::wstring(bad) + L"\npick 4,5\n");
    EXPECT_EQ(events(CadInputReader::kTrackMouse), L"3:4,5,0 CAN") << bad;
    EXPECT_EQ(line().errorCount(), 1) << bad;
    EXPECT_TRUE(contains(line().transcript(), L"; 错误: 无效的输入: " + std::wstring(bad))) << line().transcript();
  }
}

TEST_F(InputReaderTest, CursorTypeIsTakenOnlyWithItsFlag) {
  CadInputReader& reader = CadHost::instance().inputReader();
  line().queueScript(L"pick 1,1\npick 2,2\npick 3,3\n");
  int type = CadInputReader::kPickBox;
  resbuf rb{};
  ASSERT_EQ(acedGrRead(CadInputReader::kCursorType, &type, &rb), RTNORM);
  EXPECT_EQ(reader.cursorType(), CadInputReader::kPickBox);
  EXPECT_EQ(type, CadInputReader::kPick);
  type = CadInputReader::kPickBox;
  ASSERT_EQ(acedGrRead(0, &type, &rb), RTNORM);
  EXPECT_EQ(reader.cursorType(), CadInputReader::kCrosshair);
  // An unknown cursor is refused before anything is read.
  type = 7;
  EXPECT_EQ(acedGrRead(CadInputReader::kCursorType, &type, &rb), RTERROR);
  ASSERT_EQ(acedGrRead(0, &type, &rb), RTNORM);
  EXPECT_EQ(rb.resval.rpoint[0], 3);
}

TEST_F(InputReaderTest, EventsMixWithOrdinaryAnswers) {
  line().queueScript(
      L"1,2\nmove 5,6\nkey P\npick 7,8\n名称 有空格\n\x1b"
      L"12\n");
  ads_point p;
  ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
  EXPECT_EQ(p[0], 1);
  // Each event takes its line and no more.
  std::wstring seen;
  for (int i = 0; i < 3; ++i) {
    int type = 0;
    resbuf rb{};
    ASSERT_EQ(acedGrRead(CadInputReader::kTrackMouse, &type, &rb), RTNORM);
    seen += std::to_wstring(type) + L" ";
  }
  EXPECT_EQ(seen, L"5 2 3 ");
  ACHAR s[256];
  ASSERT_EQ(acedGetString(1, L"\n名称: ", s), RTNORM);
  EXPECT_STREQ(s, L"名称 有空格");
  int n = 0;
  EXPECT_EQ(acedGetInt(L"\n数量: ", &n), RTCAN);
  ASSERT_EQ(acedGetInt(L"\n数量: ", &n), RTNORM) << line().transcript();
  EXPECT_EQ(n, 12);
  // A point of the reader is no prompt's last point.
  EXPECT_EQ(line().lastPoint(), AcGePoint3d(1, 2, 0));
  EXPECT_EQ(CadHost::instance().inputReader().cursor(), AcGePoint3d(7, 8, 0));
  EXPECT_EQ(line().errorCount(), 0);
}

TEST_F(InputReaderTest, EscapeCancelsTheReadAndTheNextPromptGoesOn) {
  line().queueScript(L"move 1,1\n\x1b\nkey U\n");
  EXPECT_EQ(events(CadInputReader::kTrackMouse), L"5:1,1,0 CAN");
  // The Esc was answered by the read: it is no break any more.
  EXPECT_EQ(acedUsrBrk(), 0);
  EXPECT_EQ(events(CadInputReader::kTrackMouse), L"2:13 2:85 CAN");
}

TEST_F(InputReaderTest, UserBreakTakesAWaitingEscapeAndNeverWaitsForInput) {
  line().queueScript(L"\x1bpick 1,1\n");
  EXPECT_EQ(acedUsrBrk(), 1);
  EXPECT_EQ(acedUsrBrk(), 0);
  EXPECT_EQ(events(0), L"3:1,1,0 CAN");
  // Typed input comes first.
  line().queueScript(L"\x1b");
  line().queueTyped(L"x");
  EXPECT_EQ(acedUsrBrk(), 0);
  line().clearTyped();
  EXPECT_EQ(acedUsrBrk(), 1);
  // With nothing queued the terminal is not asked.
  int asked = 0;
  line().setInputProvider([&](std::wstring&) {
    ++asked;
    return false;
  });
  EXPECT_EQ(acedUsrBrk(), 0);
  EXPECT_EQ(asked, 0);
  // The reader asks it, and its end cancels the read.
  EXPECT_EQ(events(0), L"CAN");
  EXPECT_GT(asked, 0);
}

// The input asked for while a drag loop waits knows it: the mouse's moves and single keys are then
// the loop's events, not answers to a prompt.
TEST_F(InputReaderTest, TheInputKnowsWhetherADragLoopWaits) {
  CadInputReader& reader = CadHost::instance().inputReader();
  std::vector<bool> seen;
  const wchar_t* answers[] = {L"move 1,1\n", L"pick 3,3\n"};
  size_t asked = 0;
  line().setInputProvider([&](std::wstring& more) {
    seen.push_back(reader.reading());
    if (asked >= std::size(answers)) return false;
    more = answers[asked++];
    return true;
  });
  EXPECT_FALSE(reader.reading());
  EXPECT_EQ(events(CadInputReader::kTrackMouse), L"5:1,1,0 3:3,3,0 CAN");
  EXPECT_FALSE(reader.reading()) << "the loop has ended";
  ads_point p;
  EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false}));
}

TEST_F(InputReaderTest, ProgressMeterIsRecordedAndPrintedByTenths) {
  CadProgressMeter& meter = CadHost::instance().progressMeter();
  line().clearTranscript();
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), -1);  // no meter yet
  EXPECT_EQ(acedSetStatusBarProgressMeter(L"分析图块...", 5, 4), -1);
  EXPECT_FALSE(meter.active());
  ASSERT_EQ(acedSetStatusBarProgressMeter(L"分析图块...", 0, 40), 0);
  for (int i = 0; i <= 40; ++i) ASSERT_EQ(acedSetStatusBarProgressMeterPos(i), 0);
  EXPECT_EQ(meter.percent(), 100);
  acedRestoreStatusBar();
  EXPECT_FALSE(meter.active());
  std::wstring shown;
  for (int p = 0; p <= 100; p += 10) shown += L"分析图块... " + std::to_wstring(p) + L"%\n";
  EXPECT_EQ(line().transcript(), shown);
  ASSERT_EQ(meter.record().size(), 43u);
  EXPECT_EQ(meter.record().front().kind, CadProgressMeter::Step::Start);
  EXPECT_EQ(meter.record()[21].pos, 20);
  EXPECT_EQ(meter.record().back().kind, CadProgressMeter::Step::Restore);
  EXPECT_EQ(meter.record().back().label, L"分析图块...");
  EXPECT_EQ(acedSetStatusBarProgressMeterPos(1), -1);  // restored: nothing to move

  // Positions outside the range are held inside it; an empty range is done at once.
  struct Case {
    int min, max, pos, held, percent;
  } cases[] = {{10, 20, 30, 20, 100},
               {10, 20, -5, 10, 0},
               {-10, 10, 0, 0, 50},
               {3, 3, 9, 3, 100},
               {INT_MIN, INT_MAX, INT_MAX, INT_MAX, 100}};
  for (const auto& c : cases) {
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"m", c.min, c.max), 0);
    ASSERT_EQ(acedSetStatusBarProgressMeterPos(c.pos), 0);
    EXPECT_EQ(meter.position(), c.held) << c.min << ".." << c.max << " " << c.pos;
    EXPECT_EQ(meter.percent(), c.percent) << c.min << ".." << c.max << " " << c.pos;
  }
  acedRestoreStatusBar();
}
