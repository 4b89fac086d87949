// Undo records of the objects a group makes, noted as a run of their added numbers and left out
// of the group's set of kept objects: going back and forward again gives, to the byte, the
// drawing that records noting each made object one by one give.
#include <gtest/gtest.h>

#include "CadTestUtil.h"
#include "TestFiles.h"
#include "UndoStepsAlike.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {

// One drawing and its undo record, driven by a sequence of one-letter steps.
class Drawing {
 public:
  Drawing(bool oneByOne, std::string file) : m_file(std::move(file)) {
    m_db.undoLog().setNoteMadeOneByOne(oneByOne);
    for (int i = 0; i < 2; ++i) line();
  }

  // a: a line made in model space; c: the newest line not erased moved; f: the first line
  // moved; e: the newest line not erased erased; g: the two newest lines grouped; and the undo
  // log's own letters (UndoLogStep).
  // Gives what the step answered (groups undone or redone), for comparing.
  int step(char c) {
    switch (c) {
      case 'a': line(); return 0;
      case 'c': return move(newest());
      case 'f': return move(m_made.empty() ? AcDbObjectId() : m_made.front());
      case 'e': return eraseNewest();
      case 'g': return group();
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

 private:
  void line() {
    double y = (double)m_made.size();
    m_made.push_back(add(m_db, new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0))));
  }
  // Lines undone away are erased: the newest one standing.
  AcDbObjectId newest(int skip = 0) {
    for (size_t i = m_made.size(); i-- > 0;)
      if (!m_made[i].isErased() && skip-- == 0) return m_made[i];
    return AcDbObjectId();
  }
  int move(AcDbObjectId id) {
    AcDbEntityPointer e(id, AcDb::kForWrite);
    if (e.openStatus() != Acad::eOk) return -1;
    return e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0.5, 0))) == Acad::eOk ? 0 : -2;
  }
  int eraseNewest() {
    AcDbEntityPointer e(newest(), AcDb::kForWrite);
    if (e.openStatus() != Acad::eOk) return -1;
    return e->erase() == Acad::eOk ? 0 : -2;
  }
  int group() {
    AcDbObjectId a = newest(), b = newest(1);
    if (a.isNull() || b.isNull()) return -1;
    AcDbDictionary* dict = nullptr;
    if (m_db.getGroupDictionary(dict, AcDb::kForWrite) != Acad::eOk) return -2;
    auto* g = new AcDbGroup();
    AcDbObjectId id;
    Acad::ErrorStatus es = dict->setAt(L"*A", g, id);
    dict->close();
    if (es != Acad::eOk) {
      delete g;
      return -3;
    }
    g->append(a);
    g->append(b);
    g->close();
    return 0;
  }

  AcDbDatabase m_db;
  std::string m_file;
  std::vector<AcDbObjectId> m_made;
};

}  // namespace

TEST(UndoMadeObjects, GoingBackAndForthWritesWhatOneByOneRecordsWrite) {
  struct Case {
    const char* what;
    const char* steps;
  } cases[] = {
      {"made and changed in one command", "[ac]" "u" "r" "u"},
      {"made in one command, changed in the next", "[a]" "[c]" "uu" "rr" "u"},
      {"changed, erased and grouped after making, with older lines", "[acf ace]" "[fag]" "uu" "rr" "u"},
      {"groups made in commands", "[aag]" "[ag]" "[g]" "uuu" "rrr"},
      {"made outside any command, changed in one", "a" "[c]" "a" "c" "uuu" "rr"},
      {"a rollback put back making and changing", "[a(ac)c]" "u" "r" "u"},
      {"a rollback kept making and changing", "[a(ac!c]" "u" "r" "u"},
      {"a rollback changing what its command made before it", "[aa(cf)c]" "[a(c!]" "uu" "rr"},
      {"made in a rollback, changed after it", "[(a!c]" "[(a)c]" "uu" "rr"},
      {"nested rollbacks", "[a(a(ac)c!c]" "u" "r"},
      {"marks and back to a mark", "[a]" "m" "[ac]" "[c]" "k" "r" "k" "[ac]" "u" "r"},
      {"a command going back and forth inside its group", "[a]" "[ac]" "[u a c r a c]" "u" "r" "u"},
      {"a command going back past what it made", "[aa]" "[ac ua c]" "u" "r" "u"},
      {"one only", "o" "[ac]" "[c]" "u" "r" "O" "[ac]" "[c]" "uu" "rr"},
      {"redo after making is gone", "[a]" "[ac]" "u" "[ac]" "r" "u" "u"},
  };
  std::string dir = tempDir("undo-made-objects");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing run(false, dir + "/run.dxf"), each(true, dir + "/each.dxf");
    ExpectStepsAlike(c.steps, run, each);
  }
}

TEST(UndoMadeObjects, GoingBackTakesAwayWhatACommandMadeAndChanged) {
  // The one-by-one records are the reference above; this holds both to what a user sees.
  for (bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one by one" : "as a run");
    Drawing d(oneByOne, tempDir("undo-made-objects-plain") + "/d.dxf");
    const std::string before = d.written();
    for (char c : std::string("[acfag]")) d.step(c);
    const std::string after = d.written();
    ASSERT_NE(after, before);
    for (char c : std::string("[ce]")) d.step(c);
    const std::string later = d.written();
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.written(), after) << "the line changed again and erased comes back as the first command left it";
    EXPECT_EQ(d.step('r'), 1);
    EXPECT_EQ(d.written(), later);
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.written(), before);
    EXPECT_EQ(d.step('r'), 1) << "what the last undo took back";
    EXPECT_EQ(d.written(), after);
  }
}
