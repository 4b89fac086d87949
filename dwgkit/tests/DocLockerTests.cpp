// The scope lock of a document and the guard over texts the host allocated.
#include "AutoFreePointer.h"
#include "CCADDocLocker.h"
#include "DwgkitFixture.h"

// Each locker adds one to the current document's lock count, and their destructors give every lock
// back.
TEST_F(DwgkitTest, TheLockerTakesTheDocumentAndGivesItBack) {
  AcApDocument* doc = curDoc();
  {
    CCADDocLocker lock(db, AcAxDocLock::kNormal);
    EXPECT_TRUE(static_cast<bool>(lock));
    EXPECT_FALSE(!lock);
    EXPECT_EQ(doc->lockCount(), 1);
    CCADDocLocker byDoc(static_cast<AcApDocument*>(nullptr), AcAxDocLock::kNormal);
    EXPECT_TRUE(static_cast<bool>(byDoc)) << "no document stands for the working database's";
    EXPECT_EQ(doc->lockCount(), 2);
    CCADDocLocker byDefault;
    EXPECT_EQ(doc->lockCount(), 3);
  }
  EXPECT_EQ(doc->lockCount(), 0);

  // A database built on its own belongs to no document, so the locker fails and reports it through
  // both operator! and bool.
  AcDbDatabase loose(true, true);
  CCADDocLocker refused(&loose, AcAxDocLock::kNormal);
  EXPECT_TRUE(!refused) << "a database that no document owns cannot be locked";
  EXPECT_FALSE(static_cast<bool>(refused));
}

namespace {
// A global counter that outlives tests, so the test resets it before use.
int g_freed = 0;
// Counts the call, then frees the text the way the host allocated it.
void countingFree(ACHAR*& s) {
  ++g_freed;
  acutDelString(s);
}
// Counts live instances to show that the default freeing deletes the object.
struct Counted {
  static int alive;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;
}  // namespace

// reset frees the held text through the given function before taking the new one, the destructor
// frees the last, a null is never passed to the function, and with no function delete is used.
TEST(AutoFreePointerTest, FreesWithTheFunctionGivenOrByDelete) {
  g_freed = 0;
  {
    AutoFreePointer<ACHAR> text(acad_strdup(L"墙"), countingFree);
    EXPECT_STREQ(text.get(), L"墙");
    text.reset(acad_strdup(L"窗"));
    EXPECT_EQ(g_freed, 1) << "what was held goes when another text is taken";
  }
  EXPECT_EQ(g_freed, 2);
  { AutoFreePointer<ACHAR> none(nullptr, countingFree); }
  EXPECT_EQ(g_freed, 2) << "nothing held, nothing freed";
  {
    AutoFreePointer<Counted> object(new Counted);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
}
