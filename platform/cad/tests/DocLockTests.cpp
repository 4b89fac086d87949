// The automation document lock: which document it locks, its status, and that it is released.
#include "CadHostFixture.h"
#include "cad/AcAxDocLock.h"
#include "cad/AcDbEntities.h"

TEST_F(CadHostTest, TheAutomationLockTakesTheDocumentOfItsDatabaseForItsScope) {
  AcApDocument* first = curDoc();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcApDocument* second = curDoc();
  ASSERT_NE(first, second);
  // This gives the first document's database an object, so its id can later pick out that
  // document.
  AcDbObjectId inFirst = cadtest::add(*first->database(), new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 0, 0)));

  {
    AcAxDocLock byDefault;
    EXPECT_EQ(byDefault.lockStatus(), Acad::eOk);
    EXPECT_EQ(byDefault.document(), second) << "the working database's document";
    EXPECT_EQ(second->lockCount(), 1);
    EXPECT_EQ(second->myLockMode(), AcAp::kWrite);
    {
      // The inner lock on the first document is counted there alone. It is released when its block
      // ends, and the outer lock on the second document stays as it was.
      AcAxDocLock byObject(inFirst);
      EXPECT_EQ(byObject.document(), first);
      EXPECT_EQ(first->lockCount(), 1);
      EXPECT_EQ(curDoc(), second) << "a normal lock does not switch documents";
    }
    EXPECT_EQ(first->lockCount(), 0);
    {
      // kCurDocSwitch also makes the locked document current while the lock lives. Destroying the
      // lock switches back.
      AcAxDocLock switching(first->database(), AcAxDocLock::kCurDocSwitch);
      EXPECT_EQ(switching.lockStatus(), Acad::eOk);
      EXPECT_EQ(curDoc(), first);
    }
    EXPECT_EQ(curDoc(), second) << "the switch ends with the lock";
  }
  EXPECT_EQ(second->lockCount(), 0);
  EXPECT_EQ(second->myLockMode(), AcAp::kNotLocked);

  // A database with no document, a null database and a null id each give eNoDocument instead of a
  // lock.
  AcDbDatabase loose(true, true);
  AcAxDocLock none(&loose);
  EXPECT_EQ(none.lockStatus(), Acad::eNoDocument);
  AcAxDocLock nullDb(static_cast<AcDbDatabase*>(nullptr));
  EXPECT_EQ(nullDb.lockStatus(), Acad::eNoDocument);
  AcAxDocLock nullId{AcDbObjectId()};
  EXPECT_EQ(nullId.lockStatus(), Acad::eNoDocument);
}

TEST(HostTexts, DelStringFreesAndForgetsTheText) {
  ACHAR* s = acad_strdup(L"图层");
  // s goes to nullptr after the call, so the freed pointer is cleared in the caller and the repeat
  // call gets null.
  acutDelString(s);
  EXPECT_EQ(s, nullptr);
  acutDelString(s);  // a second call finds nothing to free
  EXPECT_EQ(s, nullptr);
}
