// The block manager through the stand-in host: scripted drag sessions inside a command, the
// choice of the block (file, name, reference), the ids it holds after an undo, a derived class
// changing steps, and the static helpers over references.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AcDbUtils.h"
#include "BlockManager.h"
#include "DwgkitFixture.h"
#include "MessageBoxExpectations.h"
#include "cad/CadViewFunctions.h"
#include "cad/AcDbStub.h"

#include <win/CodePage.h>
#include <algorithm>

namespace {
// The command function registered below takes no arguments, so runBody calls whatever body
// inCommand last stored here.
std::function<void()> g_body;
void runBody() { g_body(); }

// The position of a placed reference, kept as two numbers so that str can print the list.
struct Placed {
  double x, y;
};

// Each test starts with the block 门, made of the lines (0,0)-(10,0) and (10,0)-(10,20), and one
// reference of it, source, at (100,100). So source covers 100..110 in X and 100..120 in Y. KTN_BM
// is registered as a modal command so that each test body runs inside a command.
class BlockManagerTest : public DwgkitTest {
 protected:
  void SetUp() override {
    DwgkitTest::SetUp();
    if (HasFatalFailure()) return;
    acedRegCmds()->addCommand(L"KTNTEST", L"KTN_BM", L"KTN_BM", ACRX_CMD::kMODAL, runBody);
    auto* l1 = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    auto* l2 = new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 20, 0));
    door = makeBlock(L"门", {l1, l2});
    source = add(new AcDbBlockReference(AcGePoint3d(100, 100, 0), door));
  }
  // Removes the command group before the base TearDown. It also drops the body, so no lambda of a
  // finished test, with its references to that test's locals, stays callable.
  void TearDown() override {
    acedRegCmds()->removeGroup(L"KTNTEST");
    g_body = nullptr;
    DwgkitTest::TearDown();
  }
  // Runs the body as the command KTN_BM, followed by the script's event lines.
  std::wstring inCommand(std::function<void()> body, const std::wstring& events) {
    // The script starts the command, then feeds the event lines to the body in order. The script's
    // printed output is returned for the checks.
    g_body = std::move(body);
    return script(L"KTN_BM\n" + events);
  }
  // ASSERT_EQ may return from here because the helper returns void.
  static void erase(AcDbObjectId id) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->erase();
  }
  // The visible, live references of a block in model space other than the source one, by position.
  std::vector<Placed> placed(AcDbObjectId block) {
    std::vector<Placed> out;
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    for (const AcDbObjectId& id : ms->entityIds()) {
      // Copies that were erased, and the source reference, are not counted.
      if (id.isErased() || id == source) continue;
      auto* ref = AcDbBlockReference::cast(id.stub()->object);
      if (!ref || ref->blockTableRecord() != block) continue;
      EXPECT_EQ(ref->visibility(), AcDb::kVisible) << "a copy left hidden in the drawing";
      out.push_back({ref->position().x, ref->position().y});
    }
    return out;
  }
  // Prints each position as x,y and a space, so {30,0},{50,10} becomes "30,0 50,10 ". An empty
  // list gives an empty string.
  static std::wstring str(const std::vector<Placed>& v) {
    std::wstring s;
    for (const Placed& p : v) {
      wchar_t buf[64];
      swprintf(buf, 64, L"%g,%g ", p.x, p.y);
      s += buf;
    }
    return s;
  }
  // The record id of 门 and the object id of its first reference, both set in SetUp.
  AcDbObjectId door, source;
};

// Drags copies of 门 with "next" on until a drag ends by the input (at most eight drags); the
// results of the drags in order ("T" or "F").
std::wstring dragSession(CBlockManager& m) {
  std::wstring results;
  // The limit of eight stops a session whose drags keep returning true.
  for (int i = 0; i < 8; ++i) {
    bool r = m.InsertDrag(true);
    results += r ? L"T" : L"F";
    if (!r) break;
  }
  return results;
}
}  // namespace

// Each case scripts one command. In the first, the picks at 30,0 and 50,10 end two drags with
// true, and the end of the input ends the third with false. That gives TTF and two placements,
// while the moves only follow the cursor. A non-empty printed column is text that the output must
// contain.
TEST_F(BlockManagerTest, ScriptedDragSessionsPlaceCopiesWhereTheUserPicks) {
  struct Case {
    const wchar_t* name;
    const wchar_t* events;
    const wchar_t* results;
    const wchar_t* placements;
    const wchar_t* printed;  // a text the session prints ("" for none)
  } cases[] = {
      {L"moves then picks; the end of the input ends the last drag",
       L"move 5,5\nmove 7,8\npick 30,0\nmove 40,0\npick 50,10\n", L"TTF", L"30,0 50,10 ",
       L"(Z缩放 W窗口缩放 P平移 U回退:)"},
      {L"Esc ends the drag without placing", L"move 5,5\npick 30,0\nmove 60,60\n\x1b", L"TF", L"30,0 ", L""},
      {L"a right click does not end the drag", L"move 1,1\nright\nright 9,9\npick 3,3\n\x1b", L"TF", L"3,3 ", L""},
      {L"backspace prints its code and does nothing else", L"key backspace\npick 4,4\n", L"TF", L"4,4 ",
       L"当前按的键是： 8"},
      {L"another key only prints its code", L"key 65\nQ\npick 4,5\n", L"TF", L"4,5 ", L"当前按的键是： 81"},
      {L"U before any placement ends the drag; the next one places", L"move 9,9\nU\npick 6,6\n", L"TTF", L"6,6 ",
       L"UNDO成功！"},
      {L"Z runs the zoom and the drag goes on", L"Z\npick 2,2\n", L"TF", L"2,2 ", L"当前按的键是： 90"},
      {L"W with Esc at its first corner goes on dragging", L"w\n\x1b\npick 8,8\n", L"TF", L"8,8 ", L"指定第一个角点: "},
  };
  for (const Case& c : cases) {
    std::wstring results;
    // Ids the manager still had hidden when the body ended. After the command, with the manager
    // destroyed, each of them must be erased.
    std::vector<AcDbObjectId> hiddenAtEnd;
    std::wstring out = inCommand(
        [&] {
          CBlockManager m;
          ASSERT_TRUE(m.SetBlockName(L"门", true));
          results = dragSession(m);
          for (const AcDbObjectId& id : m.GetHiddenRefIds()) hiddenAtEnd.push_back(id);
        },
        c.events);
    EXPECT_EQ(results, c.results) << c.name << "\n" << out;
    EXPECT_EQ(str(placed(door)), c.placements) << c.name << "\n" << out;
    if (*c.printed) {
      EXPECT_TRUE(contains(out, c.printed)) << c.name << "\n" << out;
    }
    // The manager's own diagnostics start with !BlockManager, and no scripted case may print one.
    EXPECT_FALSE(contains(out, L"!BlockManager")) << c.name << "\n" << out;
    for (const AcDbObjectId& id : hiddenAtEnd) EXPECT_TRUE(id.isErased()) << c.name << ": an unplaced copy was kept";
    // The next case starts from the source reference alone.
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
    // Erases every live entity except the source reference, each opened for write.
    for (const AcDbObjectId& id : ms->entityIds())
      if (!id.isErased() && id != source) {
        AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
        if (e.openStatus() == Acad::eOk) e->erase();
      }
  }
}

// A W window from 0,0 to 200,100 centres the view on (100, 50), and Z then runs the zoom again.
// The command log spans both sessions, so ZOOM is counted twice and PAN once.
TEST_F(BlockManagerTest, WindowZoomAndPanKeysChangeTheViewDuringTheDrag) {
  CommandLog log;
  std::wstring out = inCommand(
      [&] {
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        EXPECT_FALSE(m.InsertDrag(true));
      },
      L"move 1,1\nW\n0,0\n200,100\nZ\n\x1b");
  EXPECT_TRUE(contains(out, L"\n指定第一个角点: ")) << out;
  EXPECT_TRUE(contains(out, L"指定对角点: ")) << out;
  resbuf ctr{}, size{};
  ASSERT_EQ(acedGetVar(L"VIEWCTR", &ctr), RTNORM);
  ASSERT_EQ(acedGetVar(L"VIEWSIZE", &size), RTNORM);
  EXPECT_NEAR(ctr.resval.rpoint[0], 100, 1e-6) << out;
  EXPECT_NEAR(ctr.resval.rpoint[1], 50, 1e-6) << out;
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), L"ZOOM"), 2) << "W and Z each ran the zoom";

  out = inCommand(
      [&] {
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        EXPECT_FALSE(m.InsertDrag(true));
      },
      L"p\n10,0\n30,5\n\x1b");
  resbuf after{};
  ASSERT_EQ(acedGetVar(L"VIEWCTR", &after), RTNORM);
  // Panning from 10,0 to 30,5 moves the drawing by (20, 5), so the view centre goes from (100, 50)
  // to (80, 45).
  EXPECT_NEAR(after.resval.rpoint[0], 80, 1e-6) << "the drawing moved 20 to the right\n" << out;
  EXPECT_NEAR(after.resval.rpoint[1], 45, 1e-6) << out;
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), L"PAN"), 1) << out;
}

// Without a chosen block InsertDrag returns false. InsertDrag(false) places one copy and leaves
// nothing current, so the next call returns false as well.
TEST_F(BlockManagerTest, TheDragResultTellsAPlacementFromEsc) {
  std::wstring out = inCommand(
      [&] {
        CBlockManager m;
        EXPECT_FALSE(m.InsertDrag(true)) << "no block chosen";
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        EXPECT_TRUE(m.InsertDrag(false)) << "a placement";
        EXPECT_FALSE(m.InsertDrag(true)) << "placed without next: nothing left to drag";
      },
      L"pick 12,0\n");
  EXPECT_EQ(str(placed(door)), L"12,0 ") << out;
  out = inCommand(
      [&] {
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        EXPECT_FALSE(m.InsertDrag(true)) << "Esc";
        EXPECT_FALSE(m.InsertDrag(true)) << "the end of the input";
      },
      L"move 3,3\n\x1b");
  // The fixture is not reset between the two commands, so the copy at 12,0 from the first command
  // is still the only placement.
  EXPECT_EQ(str(placed(door)), L"12,0 ") << "nothing placed by the cancelled drags\n" << out;
}

TEST_F(BlockManagerTest, IdsTakenBackByUndoAreNotUsedAgain) {
  // The copy the manager made is taken back by UNDO Back between two commands.
  static CBlockManager* manager = nullptr;
  static AcDbObjectId firstCopy;
  // UNDO M sets a mark. UNDO B later goes back to it, which erases the copy made during the
  // command.
  script(L"UNDO M\n");
  inCommand(
      [] {
        manager = new CBlockManager;
        ASSERT_TRUE(manager->SetBlockName(L"门", true));
        CBlockManager::blockStruct b;
        ASSERT_TRUE(manager->GetBlockParam(&b));
        firstCopy = b.refId;
      },
      L"");
  ASSERT_FALSE(firstCopy.isErased());
  script(L"UNDO B\n");
  ASSERT_TRUE(firstCopy.isErased()) << "the host took the copy back";
  bool result = false;
  std::wstring out = inCommand(
      [&] {
        // The erased copy is not reused: the drag places a new live copy at 40,0, and none of the
        // hidden ids is erased.
        result = manager->InsertDrag(false);
        CBlockManager::blockStruct b;
        EXPECT_FALSE(manager->GetBlockParam(&b)) << "placed without next";
        for (const AcDbObjectId& id : manager->GetHiddenRefIds()) EXPECT_FALSE(id.isErased());
        delete manager;
        manager = nullptr;
      },
      L"move 1,1\npick 40,0\n");
  EXPECT_TRUE(result) << out;
  EXPECT_EQ(str(placed(door)), L"40,0 ") << out;
  EXPECT_FALSE(contains(out, L"!BlockManager")) << out;

  // U during the drag: whatever the undo took back, the manager drags and places a live copy.
  out = inCommand(
      [&] {
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        EXPECT_TRUE(m.InsertDrag(true));
        CBlockManager::blockStruct b;
        ASSERT_TRUE(m.GetBlockParam(&b));
        EXPECT_FALSE(b.refId.isErased());
        for (const AcDbObjectId& id : m.GetHiddenRefIds()) EXPECT_FALSE(id.isErased());
        // After the U has printed its success text, the undo count is 0 and the current copy is
        // still live.
        EXPECT_EQ(m.GetUndoCount(), 0);
        EXPECT_TRUE(m.InsertDrag(false));
      },
      L"move 5,5\nU\nmove 6,6\npick 70,0\n");
  EXPECT_TRUE(contains(out, L"\n UNDO成功！")) << out;
  EXPECT_FALSE(contains(out, L"!BlockManager")) << out;
  std::wstring now = str(placed(door));
  EXPECT_TRUE(contains(now, L"70,0 ")) << now << "\n" << out;
}

namespace {
// Ends the drag on a right click by placing there, keeps dragging after U, and has its own texts.
class RightPlaces : public CBlockManager {
 public:
  // Counts the OnPrompt calls. The test below expects one per drag and one after each U.
  int prompts = 0;
  // Sends a right click to the left-button handler, so the right click places the copy.
  bool OnMouseRButtonDown(AcGePoint3d point, bool flag) override { return OnMouseLButtonDown(point, flag); }
  // Replaces the prompt text each time a prompt is asked for.
  bool OnPrompt(CString& text, bool) override {
    ++prompts;
    text = L"\n放置门 [U]";
    return false;
  }
  // The text printed when U finds no mark to take back, in place of the base class's text.
  bool OnOverUndo(CString& text, bool) override {
    text = L"\n没有可回退的门";
    return false;
  }
  // Every other key keeps the base class's handling, such as Z, W, P and U.
  bool OnKeyPress(int key, bool flag) override {
    if (key == 'X') return true;  // a key of its own ends the drag
    return CBlockManager::OnKeyPress(key, flag);
  }
};
}  // namespace

// In drag one, after the move, the first U takes back a mark and the second finds none and prints
// this class's text. The right click at 15,15 then places and returns true. Drag two ends on X,
// returning true with no placement, and drag three meets the end of the input. That gives TTF and
// one placement, and 3 drags plus 2 U make five prompts.
TEST_F(BlockManagerTest, ADerivedClassChangesTheStepsAndTheirTexts) {
  int prompts = 0;
  std::wstring results;
  std::wstring out = inCommand(
      [&] {
        RightPlaces m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        results = dragSession(m);
        prompts = m.prompts;
      },
      // U twice in one drag: the second finds no mark left; X ends the second drag.
      L"move 2,2\nU\nU\nright 15,15\nmove 3,3\nX\n");
  EXPECT_EQ(results, L"TTF") << out;
  EXPECT_EQ(str(placed(door)), L"15,15 ") << out;
  EXPECT_TRUE(contains(out, L"\n UNDO成功！")) << out;
  EXPECT_TRUE(contains(out, L"\n没有可回退的门")) << out;
  EXPECT_FALSE(contains(out, L"你不能UNDO了")) << out;
  EXPECT_FALSE(contains(out, L"这里是blockDrag")) << "the prompt of the base class is not printed\n" << out;
  EXPECT_EQ(prompts, 5) << "one per drag and one after each U";

  // The base class with no mark of its own left: its text, the prompt again, and the drag ends.
  out = inCommand(
      [&] {
        CBlockManager m;
        // OnUndo on a fresh manager finds no mark. It prints the base class's text and prompt,
        // returns true and takes nothing back.
        EXPECT_TRUE(m.OnUndo(true));
        EXPECT_EQ(m.GetUndoCount(), 0);
      },
      L"");
  EXPECT_TRUE(contains(
      out,
      L"\n你不能UNDO了！\n 这里是blockDrag::sPromptPrefix前缀|左键插入，右键及ESC键退出(Z缩放 W窗口缩放 P平移 U回退:)"))
      << out;
  EXPECT_FALSE(contains(out, L"标记已放弃")) << "nothing was taken back\n" << out;
}

// Without make-new, SetBlockName takes the first reference itself, so the setters below change
// source directly. With make-new, SetBlockId makes a copy carrying the reference's scale. Choosing
// again hides the earlier copy and lists it. When the command ends the unplaced copies are erased
// and source stays.
TEST_F(BlockManagerTest, ChoosingTheBlockByNameOrReference) {
  inCommand(
      [&] {
        CBlockManager m;
        EXPECT_FALSE(m.SetBlockName(L"窗", true)) << "no reference of that block";
        EXPECT_FALSE(m.SetBlockName(nullptr, true));
        ASSERT_TRUE(m.SetBlockName(L"门", false)) << "the first reference";
        CBlockManager::blockStruct b;
        ASSERT_TRUE(m.GetBlockParam(&b));
        EXPECT_EQ(b.refId, source) << "without make-new the reference itself";
        EXPECT_TRUE(m.GetHiddenRefIds().isEmpty());

        AcGePoint3d p;
        ASSERT_TRUE(m.GetInsertPoint(p));
        EXPECT_TRUE(p.isEqualTo(AcGePoint3d(100, 100, 0)));
        ASSERT_TRUE(m.SetScale(AcGeScale3d(2, 2, 1)));
        ASSERT_TRUE(m.SetRotationAngle(M_PI / 2));
        ASSERT_TRUE(m.SetInsertPoint(AcGePoint3d(5, 6, 0)));
        AcDbObjectPointer<AcDbBlockReference> ref(source, AcDb::kForRead);
        EXPECT_TRUE(ref->position().isEqualTo(AcGePoint3d(5, 6, 0)));
        EXPECT_NEAR(ref->rotation(), M_PI / 2, 1e-12);
        EXPECT_NEAR(ref->scaleFactors().x, 2, 1e-12);
        ref.close();

        ASSERT_TRUE(m.SetBlockId(source, true));
        ASSERT_TRUE(m.GetBlockParam(&b));
        EXPECT_NE(b.refId, source);
        EXPECT_TRUE(b.scale == AcGeScale3d(2, 2, 1)) << "the copy has the reference's data";
        EXPECT_EQ(m.GetHiddenRefIds().length(), 0) << "the tail is hidden when the next block is chosen";
        EXPECT_TRUE(m.IsVisible());
        ASSERT_TRUE(m.SetBlockId(source, true));
        EXPECT_EQ(m.GetHiddenRefIds().length(), 1) << "the earlier copy is hidden and listed";
      },
      L"");
  EXPECT_EQ(placed(door).size(), 0u) << "unplaced copies are erased";
  AcDbObjectPointer<AcDbBlockReference> ref(source, AcDb::kForRead);
  EXPECT_EQ(ref.openStatus(), Acad::eOk) << "the chosen reference itself stays";
}

// Save sets the door copy aside and leaves nothing current. Restore brings the door copy back and
// hides the window copy chosen in the meantime. A copy of the manager holds the same hidden list.
TEST_F(BlockManagerTest, SaveRestoreAndCopiesShareTheHiddenCopies) {
  std::wstring out = inCommand(
      [&] {
        auto* window = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5);
        AcDbObjectId win = makeBlock(L"窗", {window});
        AcDbObjectId winRef = add(new AcDbBlockReference(AcGePoint3d(-50, 0, 0), win));
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", true));
        CBlockManager::blockStruct doorCopy, windowCopy;
        ASSERT_TRUE(m.GetBlockParam(&doorCopy));
        ASSERT_TRUE(m.Save());
        EXPECT_FALSE(m.GetBlockParam(&doorCopy)) << "nothing current while saved";
        ASSERT_TRUE(m.SetBlockId(winRef, true));
        ASSERT_TRUE(m.GetBlockParam(&windowCopy));
        EXPECT_TRUE(m.GetHiddenRefIds().isEmpty());
        ASSERT_TRUE(m.Restore());
        ASSERT_TRUE(m.GetBlockParam(&doorCopy));
        EXPECT_EQ(doorCopy.blockName, CString(L"门"));
        ASSERT_EQ(m.GetHiddenRefIds().length(), 1) << "the window copy is hidden, to be erased";
        EXPECT_EQ(m.GetHiddenRefIds()[0], windowCopy.refId);
        ASSERT_TRUE(m.Insert(false));
        {
          CBlockManager copy(m);
          EXPECT_EQ(copy.GetHiddenRefIds().length(), 1);
        }  // the copy erases the hidden window copy; the original then finds it gone
        EXPECT_TRUE(windowCopy.refId.isErased());
      },
      L"");
  EXPECT_FALSE(contains(out, L"!BlockManager")) << out;
  // Insert(false) placed the restored copy where it was made, at the source's position.
  EXPECT_EQ(str(placed(door)), L"100,100 ") << "the restored door copy was placed where it was made\n" << out;
}

// Mirroring about the line x = 0 sends source's 100..110 in X to −110..−100, while Y stays
// 100..120. Two equal points make no line and change nothing. SetOrigin changes the origin of the
// block definition itself.
TEST_F(BlockManagerTest, MirrorAndOriginChangeTheCurrentReference) {
  inCommand(
      [&] {
        CBlockManager m;
        ASSERT_TRUE(m.SetBlockName(L"门", false));
        m.mirror(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0));
        AcDbExtents box;
        ASSERT_TRUE(CBlockManager::GetBlockRect(source, box));
        EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(-110, 100, 0))) << box.minPoint().x;
        EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(-100, 120, 0))) << box.maxPoint().x;
        m.mirror(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0));  // no line: nothing changes
        ASSERT_TRUE(CBlockManager::GetBlockRect(source, box));
        EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(-110, 100, 0)));

        ASSERT_TRUE(m.SetOrigin(AcGePoint3d(10, 0, 0)));
        AcDbBlockTableRecordPointer rec(door, AcDb::kForRead);
        EXPECT_TRUE(rec->origin().isEqualTo(AcGePoint3d(10, 0, 0)));
      },
      L"");
}

// Writes a drawing with one line to 柜子.dxf in a temporary folder. SetBlockFileName names the block
// after the file's title, keeps the path, and hides the new copy until it is dragged. A second
// call finds the existing definition and skips the overwritten file. Asking for a new name does
// read the file, which fails with a diagnostic and makes no block.
TEST_F(BlockManagerTest, ChoosingTheBlockFromADrawingFile) {
  std::string dir = cadtest::tempDir("block-manager");
  std::wstring path = CodePage::FromUtf8(dir + "/柜子.dxf");
  {
    AcDbDatabase drawing;
    cadtest::add(drawing, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(30, 0, 0)));
    ASSERT_EQ(drawing.saveAs(path.c_str()), Acad::eOk);
  }
  std::wstring out = inCommand(
      [&] {
        CBlockManager m;
        EXPECT_FALSE(m.SetBlockFileName(L"", true));
        EXPECT_FALSE(m.SetBlockFileName((cadtest::wide(dir) + L"/none.dwg").c_str(), true)) << "no such file";
        ASSERT_TRUE(m.SetBlockFileName(path.c_str(), true));
        CBlockManager::blockStruct b;
        ASSERT_TRUE(m.GetBlockParam(&b));
        EXPECT_EQ(b.blockName, CString(L"柜子")) << "named by the file's title";
        EXPECT_EQ(b.fileName, CString(path.c_str()));
        EXPECT_EQ(b.entityIds.length(), 1);
        EXPECT_EQ(m.GetHiddenRefIds().length(), 1) << "the copy is hidden until dragged";
        EXPECT_FALSE(m.IsVisible());

        // The definition is there now: the file is not read again (it no longer is a drawing).
        std::ofstream(dir + "/柜子.dxf") << "not a drawing";
        ASSERT_TRUE(m.SetBlockFileName(path.c_str(), true));
        CBlockManager::blockStruct again;
        ASSERT_TRUE(m.GetBlockParam(&again));
        EXPECT_EQ(again.recordId, b.recordId);
        EXPECT_NE(again.refId, b.refId);
        EXPECT_FALSE(m.SetBlockFileName(path.c_str(), true, L"新柜")) << "a new name reads the file, which fails";
        AcDbObjectId id;
        EXPECT_NE(AcDbUtils::GetBlkTblRcdId(L"新柜", id), Acad::eOk) << "no block made from a bad file";
      },
      L"");
  EXPECT_TRUE(contains(out, L"!BlockManager.cpp@")) << "the failed read gives a diagnostic\n" << out;

  // Given a block name, the block takes that name; without make-new an existing reference is taken.
  {
    AcDbDatabase drawing;
    cadtest::add(drawing, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 40, 0)));
    ASSERT_EQ(drawing.saveAs(path.c_str()), Acad::eOk);
  }
  out = inCommand(
      [&] {
        CBlockManager m;
        // The rewritten file, a vertical line, becomes the block 高柜, and a copy of it is placed at
        // 20,20.
        ASSERT_TRUE(m.SetBlockFileName(path.c_str(), true, L"高柜"));
        CBlockManager::blockStruct b;
        ASSERT_TRUE(m.GetBlockParam(&b));
        EXPECT_EQ(b.blockName, CString(L"高柜"));
        EXPECT_TRUE(m.InsertDrag(false));
      },
      L"pick 20,20\n");
  AcDbObjectId tall;
  ASSERT_EQ(AcDbUtils::GetBlkTblRcdId(L"高柜", tall), Acad::eOk);
  EXPECT_EQ(str(placed(tall)), L"20,20 ") << out;
  out = inCommand(
      [&] {
        CBlockManager m;
        // Without make-new, the existing reference at 20,20 is taken, and Esc leaves it where it
        // was.
        ASSERT_TRUE(m.SetBlockFileName(path.c_str(), false, L"高柜"));
        EXPECT_FALSE(m.InsertDrag(true)) << "Esc";
      },
      L"move 90,90\n\x1b");
  EXPECT_EQ(str(placed(tall)), L"20,20 ") << "the drawing's own reference is given back as it was\n" << out;

  // A block defined without any reference, make-new off: the internal error box.
  makeBlock(L"空柜", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0))});
  // Expects exactly one message box with this text while the box object lives.
  ktntest::ScopedMessageBoxExpectation box(L"CBlockManager::SetBlockFileName 内部错误");
  inCommand([&] { EXPECT_FALSE(CBlockManager().SetBlockFileName(path.c_str(), false, L"空柜")); }, L"");
  EXPECT_EQ(box.Count(), 1);
}

TEST_F(BlockManagerTest, StaticHelpersOnNestedAndErasedReferences) {
  // 套间 holds a reference of 门; model space holds 门 (source), 套间 and an erased 门.
  AcDbObjectId suite = makeBlock(
      L"套间",
      {new AcDbBlockReference(AcGePoint3d(5, 0, 0), door), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 50, 0))},
      AcGePoint3d(1, 2, 0));
  AcDbObjectId suiteRef = add(new AcDbBlockReference(AcGePoint3d(200, 0, 0), suite));
  AcDbObjectId latin = makeBlock(L"Door", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  AcDbObjectId latinRef = add(new AcDbBlockReference(AcGePoint3d(400, 0, 0), latin));
  // gone is added and then erased, and an erased line is added to 门's own definition, so the
  // helpers' skipping can be checked.
  AcDbObjectId gone = add(new AcDbBlockReference(AcGePoint3d(300, 0, 0), door));
  erase(gone);
  auto* erasedLine = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcDbObjectId erasedInner = addTo(door, erasedLine);
  erase(erasedInner);

  CBlockManager::blockStruct b;
  // GetBlockData fills in the name, the record, the live entities and the references of the
  // reference's block, and lists erased references separately. The extents are those of source,
  // 100..110 by 100..120.
  ASSERT_TRUE(CBlockManager::GetBlockData(source, &b));
  EXPECT_EQ(b.blockName, CString(L"门"));
  EXPECT_EQ(b.recordId, door);
  EXPECT_EQ(b.entityIds.length(), 2) << "the erased line of the definition is skipped";
  EXPECT_EQ(b.refIds.length(), 2) << "the source and the one inside 套间";
  ASSERT_EQ(b.erasedRefIds.length(), 1);
  EXPECT_EQ(b.erasedRefIds[0], gone);
  EXPECT_TRUE(b.extents.minPoint().isEqualTo(AcGePoint3d(100, 100, 0)));
  EXPECT_TRUE(b.extents.maxPoint().isEqualTo(AcGePoint3d(110, 120, 0)));
  ASSERT_TRUE(CBlockManager::GetBlockData(suiteRef, &b));
  EXPECT_TRUE(b.basePoint.isEqualTo(AcGePoint3d(1, 2, 0)));
  // A null output or an erased reference gives false.
  EXPECT_FALSE(CBlockManager::GetBlockData(source, nullptr));
  EXPECT_FALSE(CBlockManager::GetBlockData(gone, &b)) << "an erased reference does not open";

  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
  CString name = L"kept";
  AcDbObjectId record;
  // For an entity that is not a block reference, GetBlockName returns false, leaves the name as it
  // was and prints a diagnostic.
  EXPECT_FALSE(CBlockManager::GetBlockName(line, name, record));
  EXPECT_EQ(name, CString(L"kept"));
  EXPECT_TRUE(contains(out(), L"!BlockManager.cpp@")) << out();
  AcDbExtents box;
  EXPECT_FALSE(CBlockManager::GetBlockRect(line, box));
  // 套间 has base point (1, 2, 0), so its reference at (200, 0) shifts the contents by (199, −2).
  // The lowest corner inside the block, (0, 0) from the line and the nested door, lands at (199,
  // −2).
  ASSERT_TRUE(CBlockManager::GetBlockRect(suiteRef, box));
  EXPECT_TRUE(box.minPoint().isEqualTo(AcGePoint3d(199, -2, 0))) << box.minPoint().x << "," << box.minPoint().y;

  // GetBlockId counts the live model-space references of the named block, and Latin names match in
  // any case. The door nested in 套间 and the erased door are not counted, so 门 gives 1. On a match
  // the array holds just the matches, dropping the line put in first; with no match it is left as
  // given.
  struct Case {
    const wchar_t* name;
    int count;
  } byName[] = {{L"门", 1}, {L"door", 1}, {L"DOOR", 1}, {L"套间", 1}, {L"窗", 0}, {L"", 0}};
  for (const Case& c : byName) {
    AcDbObjectIdArray ids;
    ids.append(line);
    EXPECT_EQ(CBlockManager::GetBlockId(c.name, ids), c.count) << c.name;
    EXPECT_EQ(ids.length(), c.count ? c.count : 1) << c.name << ": kept when nothing matches";
  }
  AcDbObjectIdArray ids;
  EXPECT_EQ(CBlockManager::GetBlockId(L"套间", ids), 1);
  EXPECT_EQ(ids[0], suiteRef);

  CStringArray names;
  // With the default arguments the three live references come back in model-space order, named 门,
  // 套间 and Door. Passing false adds the erased reference as the fourth.
  EXPECT_EQ(CBlockManager::GetBlockIdsAndNames(ids, names), 3);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[0], CString(L"门"));
  EXPECT_EQ(names[1], CString(L"套间"));
  EXPECT_EQ(ids[2], latinRef);
  EXPECT_EQ(CBlockManager::GetBlockIdsAndNames(ids, names, nullptr, false), 4) << "erased ones when asked";
  EXPECT_EQ(ids[3], gone);

  AcDbDatabase empty;
  names.RemoveAll();
  names.Add(L"调用者的");
  ids.removeAll();
  // A database with no references adds nothing, and the name the caller put in stays first.
  EXPECT_EQ(CBlockManager::GetBlockIdsAndNames(ids, names, &empty), 1) << "the caller's arrays are kept";
  EXPECT_EQ(names[0], CString(L"调用者的"));
}
