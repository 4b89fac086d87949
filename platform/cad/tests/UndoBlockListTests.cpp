// Undo records of blocks that leave the entity list out while it is only appended to: going back
// and forward again gives, to the byte, the drawing that records keeping whole blocks give.
#include <gtest/gtest.h>

#include "CadTestUtil.h"
#include "TestFiles.h"
#include "UndoStepsAlike.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {

AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTablePointer bt(&db, AcDb::kForRead);
  AcDbObjectId id;
  bt->getAt(name, id);
  return id;
}

// One drawing and its undo record, driven by a sequence of one-letter steps.
class Drawing {
 public:
  Drawing(bool wholeBlocks, std::string file) : m_file(std::move(file)) {
    m_db.undoLog().setCopyWholeBlocks(wholeBlocks);
    for (int i = 0; i < 3; ++i) line();
    makeBlock(m_db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0))});
  }
  ~Drawing() {
    if (m_held) m_held->close();
  }

  // a: a line appended to model space; b: a circle appended to the block 门; e: the last entity
  // model space lists that is not erased, erased; x: the entity in the middle of model space's
  // list taken out of it; X: the entity model space lists last taken out of it; h H: model space
  // held open for read, let go; and the undo log's own letters (UndoLogStep).
  // Gives what the step answered (groups undone or redone), for comparing.
  int step(char c) {
    switch (c) {
      case 'a': line(); return 0;
      case 'b': circleInBlock(); return 0;
      case 'e': eraseLast(); return 0;
      case 'x': takeOutMiddle(); return 0;
      case 'X': takeOutLast(); return 0;
      case 'h': return holdModelSpace();
      case 'H': return letGo();
      default:
        if (std::optional<int> answered = UndoLogStep(m_db.undoLog(), c)) return *answered;
        ADD_FAILURE() << "no step " << c;
        return 0;
    }
  }
  std::string written() {
    EXPECT_EQ(m_db.dxfOut(wide(m_file).c_str()), Acad::eOk);
    return ktntest::ReadAll(m_file);
  }
  size_t listed() {
    AcDbBlockTableRecordPointer ms(m_db.modelSpaceId(), AcDb::kForRead);
    return ms.openStatus() == Acad::eOk ? ms->entityIds().size() : 0;
  }

 private:
  void line() {
    double y = (double)++m_made;
    add(m_db, new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0)));
  }
  void circleInBlock() {
    AcDbBlockTableRecordPointer b(blockNamed(m_db, L"门"), AcDb::kForWrite);
    ASSERT_EQ(b.openStatus(), Acad::eOk);
    auto* c = new AcDbCircle(AcGePoint3d(0, ++m_made, 0), AcGeVector3d::kZAxis, 1);
    ASSERT_EQ(b->appendAcDbEntity(c), Acad::eOk);
    c->close();
  }
  std::vector<AcDbObjectId> modelSpaceList() {
    AcDbBlockTableRecordPointer ms(m_db.modelSpaceId(), AcDb::kForRead);
    return ms.openStatus() == Acad::eOk ? ms->entityIds() : std::vector<AcDbObjectId>();
  }
  void eraseLast() {
    std::vector<AcDbObjectId> ids = modelSpaceList();
    for (size_t i = ids.size(); i-- > 0;)
      if (!ids[i].isErased()) {
        AcDbEntityPointer(ids[i], AcDb::kForWrite)->erase();
        return;
      }
  }
  void takeOutMiddle() {
    std::vector<AcDbObjectId> ids = modelSpaceList();
    if (ids.empty()) return;
    m_takenOut = ids[ids.size() / 2];
    AcDbBlockTableRecordPointer(m_db.modelSpaceId(), AcDb::kForWrite)->removeEntityId(m_takenOut);
  }
  void takeOutLast() {
    std::vector<AcDbObjectId> ids = modelSpaceList();
    if (ids.empty()) return;
    AcDbBlockTableRecordPointer(m_db.modelSpaceId(), AcDb::kForWrite)->removeEntityId(ids.back());
  }
  int holdModelSpace() {
    AcDbObject* o = nullptr;
    if (acdbOpenObject(o, m_db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return -1;
    m_held = o;
    return 0;
  }
  // The block held may have been replaced by going back: it is still the one given out.
  int letGo() {
    if (!m_held) return -1;
    int n = (int)AcDbBlockTableRecord::cast(m_held)->entityIds().size();
    m_held->close();
    m_held = nullptr;
    return n;
  }

  AcDbDatabase m_db;
  std::string m_file;
  int m_made = 0;
  AcDbObjectId m_takenOut;
  AcDbObject* m_held = nullptr;
};

}  // namespace

TEST(UndoBlockList, GoingBackAndForthWritesWhatWholeBlockRecordsWrite) {
  struct Case {
    const char* what;
    const char* steps;
  } cases[] = {
      {"appends in commands, undone and redone", "[a]" "[aa]" "[aaa]" "uuu" "rrr" "u" "r"},
      {"appends to another block", "[b]" "[ab]" "[bb]" "uu" "r" "u" "[a]" "u" "r"},
      {"an erase after appends in one command", "[aae]" "[e]" "uu" "r" "u" "u" "r"},
      {"an erase of an entity appended earlier", "[aa]" "[e]" "[a]" "uuu" "rrr" "uu"},
      {"undo a created one then append", "[aa]" "u" "[a]" "u" "u" "r"},
      {"nested groups", "[a[a]a]" "[[aa]]" "uu" "rr" "u"},
      {"a user group of commands", "<[a][a]>" "[a]" "uu" "r" "r" "u"},
      {"marks and back to a mark", "[a]" "m" "[aa]" "[a]" "k" "r" "k" "[a]" "u" "u" "r"},
      {"a mark inside a command", "[am a]" "[a]" "k" "r" "u"},
      {"taken out from the middle after appends", "[aa]" "[aax]" "[a]" "uuu" "rrr" "uu" "rr"},
      {"taken out first, appended after", "[a]" "[xaa]" "u" "r" "uu" "rr"},
      {"taken out twice in a command", "[aaxaX]" "[a]" "uu" "rr" "u"},
      {"the last appended taken out", "[aaX]" "u" "r" "u"},
      {"taken out outside any command", "[a]" "x" "a" "uu" "r" "r"},
      {"appends outside any command", "[a]" "a" "[a]" "a" "uuu" "rr"},
      {"one only", "o" "[a]" "[aa]" "u" "u" "r" "[ax]" "u" "O" "[a]" "[a]" "uu" "r"},
      {"one only turned on with steps kept", "[a]" "[aa]" "[a]" "o" "u" "r" "u"},
      {"a rollback put back", "[a(aa)a]" "u" "r" "u"},
      {"a rollback kept", "[a(aa!a]" "u" "r" "u"},
      {"a rollback taking out", "[aa(ax)]" "[a]" "uu" "rr" "u"},
      {"a rollback outside any command", "[a]" "(aa)" "u" "r"},
      {"nested rollbacks", "[a(a(ax)a)a]" "u" "r"},
      {"U after REDO", "[a]" "[a]" "u" "r" "u" "r" "u" "u" "r" "r"},
      {"redo after appends is gone", "[a]" "[a]" "u" "[a]" "r" "u" "u"},
      {"a command going back inside its own group", "[a]" "[aa]" "[au]" "u" "r" "u"},
      {"a command going back past appends then taking out", "[aa]" "[aaua x]" "u" "r" "u"},
      {"a command going back and forth inside its group", "[a]" "[a]" "[u a r a]" "u" "r"},
      {"model space held open while going back", "[a]" "[aa]" "h" "u" "H" "r" "h" "k" "H" "u" "r"},
  };
  std::string dir = tempDir("undo-block-list");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing fast(false, dir + "/fast.dxf"), whole(true, dir + "/whole.dxf");
    ExpectStepsAlike(c.steps, fast, whole);
  }
}

TEST(UndoBlockList, GoingBackCutsTheListAndForwardPutsTheAppendedBack) {
  // The whole-block records are the reference above; this holds both to what a user sees.
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole blocks" : "lists left out");
    Drawing d(whole, tempDir("undo-block-list-plain") + "/d.dxf");
    for (char c : std::string("[aa][a]")) d.step(c);
    EXPECT_EQ(d.listed(), 6u);
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), 5u);
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), 3u);
    EXPECT_EQ(d.step('r'), 1) << "what the last undo took back";
    EXPECT_EQ(d.listed(), 5u);
    for (char c : std::string("[x]")) d.step(c);
    EXPECT_EQ(d.listed(), 4u);
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), 5u) << "the one taken out comes back";
  }
}
