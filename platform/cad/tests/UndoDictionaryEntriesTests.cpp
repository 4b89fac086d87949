// Undo records of dictionaries that leave the entries out while new objects are only added under
// free keys: going back and forward again gives, to the byte, the drawing that records keeping
// whole dictionaries give.
#include <gtest/gtest.h>

#include "CadTestUtil.h"
#include "TestFiles.h"
#include "UndoStepsAlike.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {

// One drawing, its group dictionary and its undo record, driven by a sequence of one-letter steps.
class Drawing {
 public:
  Drawing(bool wholeDictionaries, std::string file) : m_file(std::move(file)) {
    m_db.undoLog().setCopyWholeDictionaries(wholeDictionaries);
    for (int i = 0; i < 3; ++i) add(m_db, new AcDbLine(AcGePoint3d(0, i, 0), AcGePoint3d(10, i, 0)));
    named();
    anonymous();
  }
  ~Drawing() {
    if (m_held) m_held->close();
  }

  // g: an anonymous group added; n: a group added under a new name; N: the first named group
  // renamed; R: the first named group's key given a new group (the old one erased); d: the first
  // entry taken out by its key; i: the last entry taken out by its id; p: the last group put
  // under a new key as well; t: the dictionary's hard-owner flag turned over; h H: the
  // dictionary held open for read, let go; and the undo log's own letters (UndoLogStep).
  // Gives what the step answered (groups undone or redone), for comparing.
  int step(char c) {
    switch (c) {
      case 'g': anonymous(); return 0;
      case 'n': named(); return 0;
      case 'N': return rename();
      case 'R': return replaceFirst();
      case 'd': return edit([](AcDbDictionary* d) {
          return d->entries().empty() ? -1 : (int)d->remove(d->entries().front().key.c_str());
        });
      case 'i': return edit([](AcDbDictionary* d) {
          return d->entries().empty() ? -1 : (int)d->remove(d->entries().back().id);
        });
      case 'p': return edit([this](AcDbDictionary* d) {
          if (d->entries().empty()) return -1;
          AcDbObjectPointer<AcDbGroup> g(d->entries().back().id, AcDb::kForWrite);
          if (g.openStatus() != Acad::eOk) return (int)g.openStatus();
          AcDbObjectId id;
          return (int)d->setAt((L"又" + std::to_wstring(++m_made)).c_str(), g.object(), id);
        });
      case 't': return edit([](AcDbDictionary* d) {
          d->setTreatElementsAsHard(!d->treatElementsAsHard());
          return 0;
        });
      case 'h': return hold();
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
  // The keys as the dictionary lists them, with whether the object is there.
  std::wstring listed() {
    AcDbDictionary* d = nullptr;
    if (m_db.getGroupDictionary(d, AcDb::kForRead) != Acad::eOk) return L"?";
    std::wstring keys;
    for (const AcDbDictionary::Entry& e : d->entries()) keys += e.key + (e.id.isErased() ? L"- " : L" ");
    d->close();
    return keys;
  }

 private:
  template <class F>
  int edit(F change) {
    AcDbDictionary* d = nullptr;
    if (m_db.getGroupDictionary(d, AcDb::kForWrite) != Acad::eOk) return -2;
    int answer = change(d);
    d->close();
    return answer;
  }
  int put(const std::wstring& key) {
    return edit([&](AcDbDictionary* d) {
      auto* g = new AcDbGroup(L"组");
      AcDbObjectId id;
      Acad::ErrorStatus es = d->setAt(key.c_str(), g, id);
      if (es != Acad::eOk) {
        delete g;
        return (int)es;
      }
      g->close();
      return 0;
    });
  }
  void anonymous() { put(L"*A"); }
  void named() { put(L"组" + std::to_wstring(++m_made)); }
  AcDbObjectId firstNamed() {
    AcDbDictionary* d = nullptr;
    if (m_db.getGroupDictionary(d, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    for (const AcDbDictionary::Entry& e : d->entries())
      if (e.key[0] != L'*' && !e.id.isErased()) {
        id = e.id;
        break;
      }
    d->close();
    return id;
  }
  int rename() {
    AcDbObjectPointer<AcDbGroup> g(firstNamed(), AcDb::kForWrite);
    if (g.openStatus() != Acad::eOk) return -1;
    return (int)g->setName((L"改" + std::to_wstring(++m_made)).c_str());
  }
  int replaceFirst() {
    AcDbObjectPointer<AcDbGroup> g(firstNamed(), AcDb::kForRead);
    if (g.openStatus() != Acad::eOk) return -1;
    std::wstring key = g->name();
    g.close();
    return put(key);
  }
  int hold() {
    AcDbDictionary* d = nullptr;
    if (m_db.getGroupDictionary(d, AcDb::kForRead) != Acad::eOk) return -1;
    m_held = d;
    return 0;
  }
  // The dictionary held may have been replaced by going back: it is still the one given out.
  int letGo() {
    if (!m_held) return -1;
    int n = (int)AcDbDictionary::cast(m_held)->numEntries();
    m_held->close();
    m_held = nullptr;
    return n;
  }

  AcDbDatabase m_db;
  std::string m_file;
  int m_made = 0;
  AcDbObject* m_held = nullptr;
};

}  // namespace

TEST(UndoDictionaryEntries, GoingBackAndForthWritesWhatWholeDictionaryRecordsWrite) {
  struct Case {
    const char* what;
    const char* steps;
  } cases[] = {
      {"groups added in commands, undone and redone", "[g]" "[gn]" "[ggg]" "uuu" "rrr" "u" "r"},
      {"anonymous names past nine and ten", "[gggggggggggg]" "[gg]" "u" "[g]" "uu" "r"},
      {"an entry replaced after adds", "[gnR]" "[R]" "uu" "r" "u" "u" "r"},
      {"a replaced entry added in the same command", "[nR]" "u" "r"},
      {"taken out by key after adds", "[ggd]" "[g]" "uu" "rr" "u"},
      {"taken out by id: one just added", "[gi]" "[gi]" "uu" "r" "u"},
      {"taken out first, added after", "[dgg]" "u" "r" "uu"},
      {"renamed after adds", "[gN]" "[N]" "uu" "rr" "u"},
      {"a group under a second key", "[gp]" "[p]" "uu" "r" "r" "u"},
      {"the flag turned over along with adds", "[gt]" "[tg]" "uu" "r" "u"},
      {"nested groups", "[g[g]g]" "[[gg]]" "uu" "rr" "u"},
      {"a user group of commands", "<[g][gd]>" "[g]" "uu" "r" "r" "u"},
      {"marks and back to a mark", "[g]" "m" "[gg]" "[gR]" "k" "r" "k" "[g]" "u" "u" "r"},
      {"adds and takes outside any command", "[g]" "g" "[g]" "gd" "uuu" "rr"},
      {"one only", "o" "[g]" "[gg]" "u" "u" "r" "[gd]" "u" "O" "[g]" "[g]" "uu" "r"},
      {"a rollback put back", "[g(gg)g]" "u" "r" "u"},
      {"a rollback kept", "[g(gg!g]" "u" "r" "u"},
      {"a rollback taking out", "[gg(gd)]" "[g]" "uu" "rr" "u"},
      {"a rollback renaming after adds", "[g(gN)g]" "u" "r"},
      {"nested rollbacks", "[g(g(gi)g)g]" "u" "r"},
      {"U after REDO", "[g]" "[g]" "u" "r" "u" "r" "u" "u" "r" "r"},
      {"a command going back inside its own group", "[g]" "[gg]" "[gu]" "u" "r" "u"},
      {"a command going back past adds then taking out", "[gg]" "[ggu gd]" "u" "r" "u"},
      {"a command taking out then going back past adds", "[g]" "[gg]" "[gd u]" "u" "r" "u"},
      {"a command renaming then going back", "[g]" "[gN]" "[N u g]" "u" "r"},
      {"a command going back and forth inside its group", "[g]" "[g]" "[u g r g]" "u" "r"},
      {"the dictionary held open while going back", "[g]" "[gg]" "h" "u" "H" "r" "h" "k" "H" "u" "r"},
  };
  std::string dir = tempDir("undo-dictionary-entries");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing fast(false, dir + "/fast.dxf"), whole(true, dir + "/whole.dxf");
    ExpectStepsAlike(c.steps, fast, whole);
  }
}

TEST(UndoDictionaryEntries, GoingBackTakesTheAddedOutAndForwardPutsThemBack) {
  // The whole-dictionary records are the reference above; this holds both to what a user sees.
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole dictionaries" : "entries left out");
    Drawing d(whole, tempDir("undo-dictionary-entries-plain") + "/d.dxf");
    const std::wstring start = d.listed();
    EXPECT_EQ(start, L"*A1 组1 ");
    for (char c : std::string("[gg][n]")) d.step(c);
    EXPECT_EQ(d.listed(), L"*A1 *A2 *A3 组1 组2 ");
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), L"*A1 *A2 *A3 组1 ");
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), start);
    EXPECT_EQ(d.step('r'), 1);
    EXPECT_EQ(d.listed(), L"*A1 *A2 *A3 组1 ");
    for (char c : std::string("[d]")) d.step(c);
    EXPECT_EQ(d.listed(), L"*A2 *A3 组1 ");
    EXPECT_EQ(d.step('u'), 1);
    EXPECT_EQ(d.listed(), L"*A1 *A2 *A3 组1 ") << "the one taken out comes back";
  }
}
