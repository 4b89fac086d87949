// The graphics system: the camera's moves and matrices, what views show, and painting.
#include <gtest/gtest.h>
#include <ui/Snapshot.h>
#include <ui/WinUser.h>
#include <win/AciPalette.h>

#include <cmath>
#include <limits>

#include "CadViewPixels.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcGs.h"
#include "cad/CadTransientGraphics.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
void expectNear(const AcGeVector3d& a, const AcGeVector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A top-level window of the given client size, with a device and one view on it.
struct Screen {
  HWND window = nullptr;
  AcGsDevice* device = nullptr;
  AcGsView* view = nullptr;
  AcGsModel* model = nullptr;
  Screen(int w, int h) {
    window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    device = acgsGetGsManager()->createAutoCADDevice(window);
    device->onSize(w, h);
    view = acgsGetGsManager()->getGSClassFactory()->createView();
    model = acgsGetGsManager()->createAutoCADModel();
    device->add(view);
  }
  ~Screen() {
    acgsGetGsManager()->getGSClassFactory()->deleteView(view);
    acgsGetGsManager()->destroyAutoCADModel(model);
    acgsGetGsManager()->destroyAutoCADDevice(device);
    DestroyWindow(window);
  }
};

class AcGsTest : public CadHostTest {
 protected:
  AcDbObjectId addLine(AcGePoint3d a, AcGePoint3d b, int color) {
    auto* l = new AcDbLine(a, b);
    l->setColorIndex(static_cast<Adesk::UInt16>(color));
    return cadtest::add(*db, l);
  }
  AcDbBlockTableRecord* openModelSpace() {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    return ms;
  }
  // Adds model space to the view (the record closed again, as a caller would).
  void showModelSpace(Screen& s) {
    AcDbBlockTableRecord* ms = openModelSpace();
    ASSERT_TRUE(s.view->add(ms, s.model));
    ms->close();
  }
};
}  // namespace

TEST_F(AcGsTest, MatricesTakeWorldPointsToThePixelsOfTheViewport) {
  Screen s(200, 100);
  // looking down at (10,5) with a field of 20 x 10: one unit is ten pixels
  ASSERT_TRUE(s.view->setView({10, 5, 1}, {10, 5, 0}, AcGeVector3d::kYAxis, 20, 10));
  AcGsDCRect r;
  s.view->getViewport(r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 199);
  EXPECT_EQ(r.bottom, 99);
  const AcGeMatrix3d m = s.view->worldToDeviceMatrix();
  struct Case {
    AcGePoint3d world, device;
  } cases[] = {
      {{10, 5, 0}, {100, 50, 0}}, {{20, 5, 0}, {200, 50, 0}}, {{10, 10, 0}, {100, 0, 0}}, {{0, 0, 0}, {0, 100, 0}}};
  for (const Case& c : cases) {
    const AcGePoint3d d = m * c.world;
    EXPECT_NEAR(d.x, c.device.x, 1e-9);
    EXPECT_NEAR(d.y, c.device.y, 1e-9);
  }
  // the viewing matrix alone puts the camera at the origin, the target down the -Z axis
  expectNear(s.view->viewingMatrix() * AcGePoint3d(10, 5, 0), {0, 0, -1});
  // a square field on a wide window is widened, not stretched
  ASSERT_TRUE(s.view->setView({0, 0, 5}, {0, 0, 0}, AcGeVector3d::kYAxis, 10, 10));
  const AcGePoint3d corner = s.view->worldToDeviceMatrix() * AcGePoint3d(5, 5, 0);
  EXPECT_NEAR(corner.x, 150, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
}

TEST_F(AcGsTest, SetViewRefusesACameraThatCannotLook) {
  AcGsView* v = acgsGetGsManager()->getGSClassFactory()->createView();
  ASSERT_TRUE(v->setView({1, 2, 3}, {1, 2, 0}, {0, 2, 0}, 4, 3));
  struct Case {
    const char* what;
    AcGePoint3d position, target;
    AcGeVector3d up;
    double w, h;
  } cases[] = {
      {"position on the target", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, 1, 1},
      {"up along the direction", {0, 0, 1}, {0, 0, 0}, {0, 0, 5}, 1, 1},
      {"up of no length", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 1, 1},
      {"zero width", {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0, 1},
      {"negative height", {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 1, -2},
      {"field not a number", {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, kNaN, 1},
      {"position not a number", {kNaN, 0, 1}, {0, 0, 0}, {0, 1, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(v->setView(c.position, c.target, c.up, c.w, c.h)) << c.what;
    expectNear(v->position(), {1, 2, 3});
    expectNear(v->upVector(), {0, 1, 0});
    EXPECT_EQ(v->fieldWidth(), 4) << c.what;
  }
  // an up vector leaning toward the direction is kept at right angles to it
  ASSERT_TRUE(v->setView({0, 0, 1}, {0, 0, 0}, {0, 1, 1}, 1, 1));
  expectNear(v->upVector(), {0, 1, 0});
  acgsGetGsManager()->getGSClassFactory()->deleteView(v);
}

TEST_F(AcGsTest, CameraMovesFollowTheViewsOwnAxes) {
  AcGsView* v = acgsGetGsManager()->getGSClassFactory()->createView();
  // looking down with X up the screen: the view's X axis is world -Y
  ASSERT_TRUE(v->setView({0, 0, 10}, {0, 0, 0}, AcGeVector3d::kXAxis, 8, 6));
  v->dolly(1, 0, 0);
  expectNear(v->position(), {0, -1, 10});
  expectNear(v->target(), {0, -1, 0});
  v->dolly(0, 2, -3);  // up the screen and toward the target
  expectNear(v->position(), {2, -1, 7});
  expectNear(v->target(), {2, -1, -3});

  ASSERT_TRUE(v->setView({0, 0, 10}, {0, 0, 0}, AcGeVector3d::kYAxis, 8, 6));
  v->roll(M_PI / 2);
  expectNear(v->upVector(), {-1, 0, 0});
  expectNear(v->position(), {0, 0, 10});

  ASSERT_TRUE(v->setView({0, 0, 10}, {0, 0, 0}, AcGeVector3d::kYAxis, 8, 6));
  v->orbit(0, M_PI / 2);  // up the screen, about the view's X axis: the camera goes down
  expectNear(v->position(), {0, -10, 0});
  expectNear(v->upVector(), {0, 0, 1});
  expectNear(v->target(), {0, 0, 0});
  ASSERT_TRUE(v->setView({0, 0, 10}, {0, 0, 0}, AcGeVector3d::kYAxis, 8, 6));
  v->orbit(M_PI / 2, 0);  // across the screen, about the view's Y axis
  expectNear(v->position(), {10, 0, 0});
  expectNear(v->upVector(), {0, 1, 0});

  v->zoom(2);
  EXPECT_DOUBLE_EQ(v->fieldWidth(), 4);
  EXPECT_DOUBLE_EQ(v->fieldHeight(), 3);
  // moves that cannot be made change nothing
  for (double bad : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()}) v->zoom(bad);
  v->orbit(kNaN, 0);
  v->roll(kNaN);
  v->dolly(kNaN, 0, 0);
  EXPECT_DOUBLE_EQ(v->fieldWidth(), 4);
  expectNear(v->position(), {10, 0, 0});
  expectNear(v->upVector(), {0, 1, 0});
  acgsGetGsManager()->getGSClassFactory()->deleteView(v);
}

TEST_F(AcGsTest, DrawablesAreAddedOnceAndErased) {
  Screen s(100, 100);
  const AcDbObjectId line = addLine({0, 0, 0}, {10, 0, 0}, 1);
  AcDbLine* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, line, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(s.view->add(nullptr, s.model));
  EXPECT_FALSE(s.view->add(opened, nullptr));
  EXPECT_TRUE(s.view->add(opened, s.model));
  EXPECT_FALSE(s.view->add(opened, s.model));
  opened->close();
  ASSERT_EQ(s.view->primitives().size(), 1u);
  EXPECT_EQ(s.view->primitives()[0].color, 1);

  // a drawable that is no database object is kept as given
  AcDbCircle free(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2);
  EXPECT_TRUE(s.view->add(&free, s.model));
  EXPECT_EQ(s.view->numDrawables(), 2);
  EXPECT_TRUE(s.view->erase(&free));
  EXPECT_FALSE(s.view->erase(&free));
  EXPECT_EQ(s.view->numDrawables(), 1);

  // destroying the model takes what was shown with it out of the view
  AcGsModel* other = acgsGetGsManager()->createAutoCADModel();
  EXPECT_TRUE(s.view->add(&free, other));
  acgsGetGsManager()->destroyAutoCADModel(other);
  EXPECT_EQ(s.view->numDrawables(), 1);
  s.view->eraseAll();
  EXPECT_EQ(s.view->numDrawables(), 0);
}

TEST_F(AcGsTest, ABlockRecordShowsItsEntitiesAsTheyAreNow) {
  Screen s(100, 100);
  addLine({0, 0, 0}, {10, 0, 0}, 1);
  const AcDbObjectId second = addLine({0, 5, 0}, {10, 5, 0}, 3);
  showModelSpace(s);
  EXPECT_EQ(s.view->primitives().size(), 2u);
  // entities added or erased later show as they are at the next paint
  addLine({0, 9, 0}, {10, 9, 0}, 5);
  {
    AcDbObjectPointer<AcDbLine> l(second, AcDb::kForWrite);
    ASSERT_EQ(l->erase(), Acad::eOk);
  }
  auto prims = s.view->primitives();
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].color, 1);
  EXPECT_EQ(prims[1].color, 5);
}

TEST_F(AcGsTest, AnErasedRecordOrAnEndedDrawingLeavesNothingBehind) {
  Screen s(100, 100);
  // a block of another drawing, shown and then erased
  auto* other = new AcDbDatabase(true, true);
  const AcDbObjectId block = cadtest::makeBlock(*other, L"B", {new AcDbLine({0, 0, 0}, {1, 1, 0})});
  {
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, block, AcDb::kForRead), Acad::eOk);
    ASSERT_TRUE(s.view->add(rec, s.model));
    rec->close();
  }
  EXPECT_EQ(s.view->primitives().size(), 1u);
  {
    AcDbObjectPointer<AcDbBlockTableRecord> rec(block, AcDb::kForWrite);
    ASSERT_EQ(rec->erase(), Acad::eOk);
  }
  EXPECT_TRUE(s.view->primitives().empty());
  // the drawing ends: the view lets go of it and paints an empty picture
  delete other;
  EXPECT_EQ(s.view->numDrawables(), 0);
  s.view->invalidate();
  s.view->update();
  EXPECT_TRUE(s.view->isValid());
}

TEST_F(AcGsTest, UpdatePaintsTheLineWhereTheMatricesPutIt) {
  Screen s(200, 120);
  addLine({-5, 2, 0}, {5, 2, 0}, 1);  // red, across
  addLine({3, -5, 0}, {3, 5, 0}, 3);  // green, up
  ASSERT_TRUE(s.view->setView({0, 0, 1}, {0, 0, 0}, AcGeVector3d::kYAxis, 20, 12));
  showModelSpace(s);
  s.view->update();
  EXPECT_TRUE(s.view->isValid());
  const AcGeMatrix3d m = s.view->worldToDeviceMatrix();
  auto pixelAt = [&](AcGePoint3d w) {
    const AcGePoint3d d = m * w;
    return ktn::ui::PixelOf(s.window, static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  };
  auto windowPixel = [&](int x, int y) { return ktn::ui::PixelOf(s.window, x, y); };
  auto shows = [&](const AcGeMatrix3d& toDevice, AcGePoint3d w, COLORREF colour) {
    const AcGePoint3d d = toDevice * w;
    return cadtest::showsNear(windowPixel, d.x, d.y, colour);
  };
  EXPECT_TRUE(shows(m, {-2, 2, 0}, ktn::aci::Color(1)));
  EXPECT_TRUE(shows(m, {3, -3, 0}, ktn::aci::Color(3)));
  const COLORREF background = pixelAt({-6, -4, 0});
  EXPECT_NE(background, ktn::aci::Color(1));
  EXPECT_NE(background, ktn::aci::Color(3));
  // after a roll of a quarter turn the red line stands upright on the screen
  s.view->roll(M_PI / 2);
  s.view->update();
  const AcGePoint3d d = s.view->worldToDeviceMatrix() * AcGePoint3d(-2, 2, 0);
  EXPECT_NEAR(d.x, 100 + 2 * 10, 1e-6);  // world +Y is now screen right
  EXPECT_EQ(pixelAt({-2, 2, 0}), background);
  EXPECT_TRUE(shows(s.view->worldToDeviceMatrix(), {-2, 2, 0}, ktn::aci::Color(1)));
  ASSERT_TRUE(ktn::ui::snapshot(s.window, (cadtest::tempDir("acgs") + "/view.png").c_str()));
}
