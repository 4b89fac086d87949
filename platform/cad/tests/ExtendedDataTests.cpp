// What the host takes as extended data and as extension records: values of their codes' forms,
// within its limits; a refused chain changes nothing.
#include "CadHostFixture.h"

#include <string>

#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbXrecord.h"

namespace {

std::wstring Codes(const resbuf* chain) {
  std::wstring s;
  for (const resbuf* r = chain; r; r = r->rbnext) {
    s += (s.empty() ? L"" : L" ") + std::to_wstring(r->restype);
    if (cadValueKind(r->restype) == CadValueKind::String) s += L':' + std::wstring(r->resval.rstring);
  }
  return s;
}

resbuf* WithNullText(int code) {
  resbuf* c = acutBuildList(1001, L"KTN", 0);
  c->rbnext = acutNewRb(code);  // a text code without its text
  return c;
}

}  // namespace

TEST_F(CadHostTest, ExtendedDataOfAnotherFormOrBeyondTheLimitsIsRefused) {
  AcDbObjectId id = cadtest::add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  acdbRegApp(L"KTN");
  AcDbEntityPointer e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  resbuf* kept = acutBuildList(1001, L"KTN", 1000, L"kept", 0);
  ASSERT_EQ(e->setXData(kept), Acad::eOk);
  acutRelRb(kept);
  struct Case {
    const char* what;
    resbuf* chain;
    Acad::ErrorStatus es;
  } cases[] = {
      {"null text", WithNullText(1000), Acad::eInvalidInput},
      {"null name", WithNullText(1001), Acad::eInvalidInput},
      {"null handle", WithNullText(1005), Acad::eInvalidInput},
      {"code without a value", acutBuildList(1001, L"KTN", 1006, L"x", 0), Acad::eInvalidInput},
      {"code of entity data", acutBuildList(1001, L"KTN", 1, L"x", 0), Acad::eInvalidInput},
      {"256 bytes", acutBuildList(1001, L"KTN", 1000, std::wstring(256, L'a').c_str(), 0), Acad::eStringTooLong},
      {"128 Chinese", acutBuildList(1001, L"KTN", 1000, std::wstring(128, L'墙').c_str(), 0), Acad::eStringTooLong},
      {"unregistered", acutBuildList(1001, L"NEVER", 1000, L"x", 0), Acad::eRegappIdNotFound},
      {"no application first", acutBuildList(1000, L"x", 0), Acad::eBadDxfSequence},
  };
  for (Case& c : cases) {
    EXPECT_EQ(e->setXData(c.chain), c.es) << c.what;
    acutRelRb(c.chain);
  }
  EXPECT_EQ(Codes(e->xDataChain().head()), L"1001:KTN 1000:kept");

  // The whole of the object's data, all applications together, has a limit.
  acdbRegApp(L"MORE");
  resbuf* big = acutBuildList(1001, L"KTN", 0);
  resbuf* tail = big;
  std::wstring item(250, L'x');
  for (int i = 0; i < 64; ++i) tail = tail->rbnext = acutBuildList(1000, item.c_str(), 0);
  EXPECT_EQ(e->setXData(big), Acad::eOk);
  EXPECT_LE(AcDbObject::xDataSize(e->xDataChain().head()), AcDbObject::kMaxXDataSize);
  resbuf* more = acutBuildList(1001, L"MORE", 1000, item.c_str(), 0);
  EXPECT_EQ(e->setXData(more), Acad::eXdataSizeExceeded);
  EXPECT_EQ(Codes(e->xData(L"MORE")), L"");
  tail->rbnext = acutBuildList(1000, item.c_str(), 0);
  EXPECT_EQ(e->setXData(big), Acad::eXdataSizeExceeded);
  EXPECT_EQ(AcDbObject::xDataSize(e->xDataChain().head()), AcDbObject::xDataSize(big) - 254);
  // Making room lets the other application in.
  resbuf* clear = acutBuildList(1001, L"KTN", 0);
  EXPECT_EQ(e->setXData(clear), Acad::eOk);
  EXPECT_EQ(e->setXData(more), Acad::eOk);
  for (resbuf* r : {big, more, clear}) acutRelRb(r);
  EXPECT_EQ(acadErrorStatusText(Acad::eXdataSizeExceeded), std::wstring(L"eXdataSizeExceeded"));
  EXPECT_EQ(acadErrorStatusText(Acad::eStringTooLong), std::wstring(L"eStringTooLong"));
}

TEST_F(CadHostTest, RecordItemsOfAnotherFormAreRefused) {
  AcDbXrecord rec;
  resbuf* good = acutBuildList(1, L"t", 40, 1.0, 0);
  ASSERT_EQ(rec.setFromRbChain(good), Acad::eOk);
  acutRelRb(good);
  resbuf* nullText = acutBuildList(1, L"t", 0);
  nullText->rbnext = acutNewRb(3);
  resbuf* badBinary = acutBuildList(1, L"t", 0);
  badBinary->rbnext = acutNewRb(310);
  badBinary->rbnext->resval.rbinary.clen = 4;  // four bytes, none given
  for (resbuf* bad : {nullText, badBinary, acutBuildList(1000, L"x", 0), acutBuildList(RTSTR, L"x", 0)}) {
    EXPECT_EQ(rec.setFromRbChain(bad), Acad::eInvalidInput) << bad->restype;
    acutRelRb(bad);
  }
  EXPECT_EQ(Codes(rec.data().head()), L"1:t 40");
}
