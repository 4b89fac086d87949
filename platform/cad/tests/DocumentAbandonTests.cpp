// Drawings closed as the process ends: those that know the drawing hear it close, as when it is
// freed, while its objects are left in place for the system to take back.
#include "CadHostFixture.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"

namespace {

class ClosingReactor : public AcApDocManagerReactor {
 public:
  void documentToBeDestroyed(AcApDocument* doc) override { closed.push_back(doc->database()); }
  std::vector<AcDbDatabase*> closed;
};

TEST_F(CadHostTest, DrawingsAbandonedAtTheEndAreClosedForEveryoneButKeepTheirObjects) {
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  AcDbObjectId id = cadtest::add(*db, line);
  ClosingReactor reactor;
  acDocManager->addReactor(&reactor);
  AcDbDatabase* abandoned = db;

  acDocManager->setAbandonOnClose(true);
  acDocManager->closeAll();
  acDocManager->setAbandonOnClose(false);
  acDocManager->removeReactor(&reactor);

  ASSERT_EQ(reactor.closed.size(), 1u);
  EXPECT_EQ(reactor.closed[0], abandoned);
  EXPECT_EQ(acDocManager->curDocument(), nullptr);
  EXPECT_NE(acdbHostApplicationServices()->workingDatabase(), abandoned);
  // The objects are where they were: nothing was freed.
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
  EXPECT_NE(AcDbLine::cast(e), nullptr);
  e->close();
  // (the test frees it, as the system would)
  delete abandoned;

  // Closed after the end is over, a drawing is freed as before.
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  acDocManager->addReactor(&reactor);
  acDocManager->closeAll();
  acDocManager->removeReactor(&reactor);
  EXPECT_EQ(reactor.closed.size(), 2u);
}

}  // namespace
