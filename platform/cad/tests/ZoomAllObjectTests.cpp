// ZOOM All (the limits and whatever lies beyond them) and ZOOM Object (the entities chosen).
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/CadView.h"

TEST_F(CadHostTest, ZoomAllAndObjectShowWhatTheyAreAskedFor) {
  // The limits are the A3 sheet (0,0)-(420,297).
  struct Case {
    const char* what;
    bool farLine;  // a line out to (600,400), beyond the limits
    const wchar_t* script;
    double x, y, height;
  } cases[] = {
      {"all: the limits hold the drawing", false, L"ZOOM A\n", 205, 148.5, 297},
      {"all: the drawing reaches past the limits", true, L"Z ALL\n", 295, 200, 400},
      {"object picked", false, L"ZOOM O 10,50 \n", 0, 50, 20},
      {"object by a window", false, L"ZOOM OBJECT W -20,30 20,70 \n", 0, 50, 20},
      {"object: nothing chosen leaves the view", false, L"ZOOM O \n", 210, 148.5, 297},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a new drawing, so the far line stays out of later cases, and db is fetched
    // again for it.
    CadHost::instance().resetSession();
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    cadtest::add(*db, new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(420, 10, 0)));
    cadtest::add(*db, new AcDbCircle(AcGePoint3d(0, 50, 0), AcGeVector3d::kZAxis, 10));
    // Worked: the limits and the drawing, far line included, span (-10, 0)-(600, 400); 610 * 9/16
    // = 343.125 is below 400, so the height is 400 about (295, 200).
    if (c.farLine) cadtest::add(*db, new AcDbLine(AcGePoint3d(300, 300, 0), AcGePoint3d(600, 400, 0)));
    CadHost::instance().variables().view().reset();
    // ZOOM O 10,50 picks the circle of radius 10 at (0, 50), giving centre (0, 50) and height 20.
    std::wstring out = script(c.script);
    const CadView& v = CadHost::instance().variables().view();
    EXPECT_NEAR(v.center().x, c.x, 1e-9) << std::string(out.begin(), out.end());
    EXPECT_NEAR(v.center().y, c.y, 1e-9);
    EXPECT_NEAR(v.height(), c.height, 1e-9);
    EXPECT_FALSE(contains(out, L"需要点或选项关键字")) << "the option is known";
  }
}
