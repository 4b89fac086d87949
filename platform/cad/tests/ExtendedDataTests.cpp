// What the host takes as extended data and as extension records: values of their codes' forms,
// within its limits; a refused chain changes nothing.
#include "CadHostFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbXrecord.h"
#include "cad/CadRbChain.h"

namespace {

std::wstring Codes(const resbuf* chain) {
  std::wstring s;
  for (const resbuf* r = chain; r; r = r->rbnext) {
    s += (s.empty() ? L"" : L" ") + std::to_wstring(r->restype);
    if (cadValueKind(r->restype) == CadValueKind::String) s += L':' + std::wstring(r->resval.rstring);
  }
  return s;
}

// Every value of a chain spelled out: two chains read the same when these are equal.
std::wstring Values(const resbuf* chain) {
  std::wstring s;
  for (const resbuf* r = chain; r; r = r->rbnext) {
    s += std::to_wstring(r->restype) + L'=';
    const auto& v = r->resval;
    switch (cadValueKind(r->restype)) {
      case CadValueKind::String:
        s += v.rstring ? v.rstring : L"(none)";
        break;
      case CadValueKind::Real:
        s += std::to_wstring(v.rreal);
        break;
      case CadValueKind::Point:
        for (double d : v.rpoint) s += std::to_wstring(d) + L',';
        break;
      case CadValueKind::Short:
        s += std::to_wstring(v.rint);
        break;
      case CadValueKind::Long:
        s += std::to_wstring(v.rlong);
        break;
      case CadValueKind::Binary:
        for (short i = 0; i < v.rbinary.clen; ++i) s += std::to_wstring((unsigned char)v.rbinary.buf[i]) + L' ';
        break;
      default:
        break;
    }
    s += L'\n';
  }
  return s;
}

// The plain reading of one application's data: its run taken out of the whole up to another
// application (a run of the same name right after it goes with it), the name compared without
// regard to the case of ASCII letters (a marker without text named by the empty text).
std::wstring PlainRun(const resbuf* whole, const std::wstring& app) {
  auto fold = [](std::wstring t) {
    for (wchar_t& c : t) c = (c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c;
    return t;
  };
  std::wstring s;
  bool in = false;
  for (const resbuf* r = whole; r; r = r->rbnext) {
    if (r->restype == 1001) {
      const bool named = fold(r->resval.rstring ? r->resval.rstring : L"") == fold(app);
      if (in && !named) break;
      in = named;
    }
    if (!in) continue;
    resbuf one = *r;
    one.rbnext = nullptr;
    s += Values(&one);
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

// Setting extended data replaces each application named, where it stood, and adds the others
// after; an application named without items goes; the values come through whole.
TEST_F(CadHostTest, ExtendedDataReplacesEachApplicationInItsPlace) {
  for (const wchar_t* app : {L"KA", L"KB", L"KC"}) acdbRegApp(app, db);
  const std::wstring longText(80, L'长');
  static const double pt[3] = {1, 2, 3};
  struct Case {
    const char* what;
    std::vector<resbuf*> steps;  // set one after the other
    std::wstring whole;          // the codes afterwards
  };
  const std::vector<Case> cases = {
      {"onto nothing", {acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 1070, 2, 0)}, L"1001:KA 1000:a 1001:KB 1070"},
      {"one named in another case keeps its place and takes the new spelling",
       {acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 1000, L"b", 0), acutBuildList(1001, L"ka", 1000, L"新", 0)},
       L"1001:ka 1000:新 1001:KB 1000:b"},
      {"a new one after, a known one in place",
       {acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 1000, L"b", 0),
        acutBuildList(1001, L"KC", 1000, L"c", 1001, L"KB", 1000, L"b2", 1040, 1.5, 0)},
       L"1001:KA 1000:a 1001:KB 1000:b2 1040 1001:KC 1000:c"},
      {"named without items goes",
       {acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 1000, L"b", 0), acutBuildList(1001, L"KA", 1001, L"KC", 1070, 3, 0)},
       L"1001:KB 1000:b 1001:KC 1070"},
      {"named twice: the second wins",
       {acutBuildList(1001, L"KA", 1000, L"1", 1001, L"KB", 1000, L"b", 1001, L"KA", 1000, L"2", 0)},
       L"1001:KA 1000:2 1001:KB 1000:b"},
      {"all named without items leaves none",
       {acutBuildList(1001, L"KA", 1000, L"a", 0), acutBuildList(1001, L"KA", 0)},
       L""},
      {"one onto its own in another case",
       {acutBuildList(1001, L"KA", 1000, L"a", 0), acutBuildList(1001, L"ka", 1070, 5, 0)},
       L"1001:ka 1070"},
      {"one onto another's", {acutBuildList(1001, L"KA", 1000, L"a", 0), acutBuildList(1001, L"KB", 1000, L"b", 0)},
       L"1001:KA 1000:a 1001:KB 1000:b"},
      {"one onto its own and another's",
       {acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 1000, L"b", 0), acutBuildList(1001, L"KB", 1000, L"c", 0)},
       L"1001:KA 1000:a 1001:KB 1000:c"},
      {"one without items onto another's", {acutBuildList(1001, L"KA", 1000, L"a", 0), acutBuildList(1001, L"KB", 0)},
       L"1001:KA 1000:a"},
      {"one without items onto nothing", {acutBuildList(1001, L"KA", 0)}, L""},
      {"long texts, points and numbers",
       {acutBuildList(1001, L"KB", 1000, longText.c_str(), 1010, pt, 1071, 70000, 0),
        acutBuildList(1001, L"KA", 1002, L"{", 1000, longText.c_str(), 1002, L"}", 0)},
       L"1001:KB 1000:" + longText + L" 1010 1071 1001:KA 1002:{ 1000:" + longText + L" 1002:}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbObjectId id = cadtest::add(*db, new AcDbPoint());
    AcDbEntityPointer e(id, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    for (resbuf* step : c.steps) {
      EXPECT_EQ(e->setXData(step), Acad::eOk);
      acutRelRb(step);
    }
    resbuf* whole = e->xData(nullptr);
    EXPECT_EQ(Codes(whole), c.whole);
    acutRelRb(whole);
  }
  // Data read from a drawing may hold an application twice: a write replaces its first run only.
  {
    AcDbObjectId twice = cadtest::add(*db, new AcDbPoint());
    AcDbEntityPointer e(twice, AcDb::kForWrite);
    e->setXDataChain(CadRbChain(acutBuildList(1001, L"KA", 1000, L"1", 1001, L"ka", 1000, L"2", 0)));
    resbuf* step = acutBuildList(1001, L"KA", 1000, L"x", 0);
    EXPECT_EQ(e->setXData(step), Acad::eOk);
    acutRelRb(step);
    resbuf* whole = e->xData(nullptr);
    EXPECT_EQ(Codes(whole), L"1001:KA 1000:x 1001:ka 1000:2");
    acutRelRb(whole);
  }
  // The values themselves, through a replacement.
  AcDbObjectId id = cadtest::add(*db, new AcDbPoint());
  AcDbEntityPointer e(id, AcDb::kForWrite);
  resbuf* first = acutBuildList(1001, L"KA", 1040, 2.5, 1001, L"KB", 1010, pt, 1071, 70000, 0);
  resbuf* second = acutBuildList(1001, L"KA", 1041, 7.25, 0);
  e->setXData(first);
  e->setXData(second);
  acutRelRb(first);
  acutRelRb(second);
  resbuf* got = e->xData(nullptr);
  ASSERT_EQ(Codes(got), L"1001:KA 1041 1001:KB 1010 1071");
  EXPECT_EQ(got->rbnext->resval.rreal, 7.25);
  EXPECT_EQ(got->rbnext->rbnext->rbnext->resval.rpoint[2], 3);
  EXPECT_EQ(got->rbnext->rbnext->rbnext->rbnext->resval.rlong, 70000);
  acutRelRb(got);
}

TEST_F(CadHostTest, TextsAreMeasuredInTheDrawingsCodePageOnEveryWrite) {
  AcDbObjectId id = cadtest::add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  acdbRegApp(L"KTN");
  AcDbEntityPointer e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  // Twice over: a character's count, once known, is the same the second time.
  for (int round = 0; round < 2; ++round) {
    struct Case {
      std::wstring text;
      Acad::ErrorStatus es;
    } cases[] = {
        {std::wstring(255, L'a'), Acad::eOk},
        {std::wstring(127, L'墙') + L"a", Acad::eOk},
        {std::wstring(127, L'墙') + L"ab", Acad::eStringTooLong},
        // A character the code page lacks takes the seven bytes of its escape.
        {std::wstring(36, L'\u0E01') + L"abc", Acad::eOk},
        {std::wstring(36, L'\u0E01') + L"abcd", Acad::eStringTooLong},
    };
    for (const Case& c : cases) {
      resbuf* chain = acutBuildList(1001, L"KTN", 1000, c.text.c_str(), 0);
      EXPECT_EQ(e->setXData(chain), c.es) << round << " " << c.text.size();
      acutRelRb(chain);
    }
  }
}

TEST_F(CadHostTest, TheSameRecordOnManyObjectsIsKeptOnceAndEachChangesAlone) {
  acdbRegApp(L"KTN");
  resbuf* record = acutBuildList(1001, L"KTN", 1000, L"框架柱", 1040, 2.0, 0);
  AcDbObjectId ids[3];
  for (AcDbObjectId& id : ids) {
    id = cadtest::add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbEntityPointer e(id, AcDb::kForWrite);
    ASSERT_EQ(e->setXData(record), Acad::eOk);
  }
  auto chainOf = [](AcDbObjectId id) {
    AcDbEntityPointer e(id, AcDb::kForRead);
    return e->xDataChain();
  };
  EXPECT_TRUE(chainOf(ids[0]).sharesWith(chainOf(ids[2])));
  {
    AcDbEntityPointer e(ids[1], AcDb::kForWrite);
    resbuf* other = acutBuildList(1001, L"KTN", 1040, 3.0, 0);
    ASSERT_EQ(e->setXData(other), Acad::eOk);
    acutRelRb(other);
    EXPECT_EQ(Codes(e->xDataChain().head()), L"1001:KTN 1040");
    EXPECT_EQ(e->xDataChain().head()->rbnext->resval.rreal, 3.0);
  }
  // The others keep the record as written; one erased and freed leaves the last whole.
  for (AcDbObjectId id : {ids[0], ids[2]}) {
    AcDbEntityPointer e(id, AcDb::kForRead);
    EXPECT_EQ(e->xDataChain().head()->rbnext->rbnext->resval.rreal, 2.0);
  }
  {
    AcDbEntityPointer e(ids[0], AcDb::kForWrite);
    e->erase();
  }
  AcDbEntityPointer last(ids[2], AcDb::kForRead);
  EXPECT_EQ(Codes(last->xDataChain().head()), L"1001:KTN 1000:框架柱 1040");
  acutRelRb(record);
}

// A record written again, the same items as the one before, is still refused where its
// application is not registered, and still joins the data of other applications an object holds.
TEST_F(CadHostTest, TheSameRecordWrittenAgainIsCheckedWhereItGoes) {
  acdbRegApp(L"KTN");
  acdbRegApp(L"MORE");
  resbuf* record = acutBuildList(1001, L"KTN", 1000, L"框架柱", 1040, 2.0, 1071, 7L, 0);
  AcDbObjectId plain = cadtest::add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId holding = cadtest::add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  {
    AcDbEntityPointer e(holding, AcDb::kForWrite);
    resbuf* more = acutBuildList(1001, L"MORE", 1070, 3, 0);
    ASSERT_EQ(e->setXData(more), Acad::eOk);
    acutRelRb(more);
  }
  AcDbDatabase other;
  AcDbObjectId elsewhere = cadtest::add(other, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      AcDbEntityPointer e(plain, AcDb::kForWrite);
      ASSERT_EQ(e->setXData(record), Acad::eOk);
      EXPECT_EQ(Codes(e->xDataChain().head()), L"1001:KTN 1000:框架柱 1040 1071");
    }
    {
      AcDbEntityPointer e(elsewhere, AcDb::kForWrite);
      EXPECT_EQ(e->setXData(record), Acad::eRegappIdNotFound);
      EXPECT_TRUE(e->xDataChain().empty());
    }
    {
      AcDbEntityPointer e(holding, AcDb::kForWrite);
      ASSERT_EQ(e->setXData(record), Acad::eOk);
      EXPECT_EQ(Codes(e->xDataChain().head()), L"1001:MORE 1070 1001:KTN 1000:框架柱 1040 1071");
    }
  }
  // One value changed is a record of its own.
  record->rbnext->rbnext->resval.rreal = 4.0;
  {
    AcDbEntityPointer e(plain, AcDb::kForWrite);
    ASSERT_EQ(e->setXData(record), Acad::eOk);
    EXPECT_EQ(e->xDataChain().head()->rbnext->rbnext->resval.rreal, 4.0);
  }
  AcDbEntityPointer e(holding, AcDb::kForRead);
  EXPECT_EQ(PlainRun(e->xDataChain().head(), L"KTN"), L"1001=KTN\n1000=框架柱\n1040=2.000000\n1071=7\n");
  acutRelRb(record);
}

// One application's data read alone is its run of the whole data, whatever the object holds and
// however the name is spelled.
TEST_F(CadHostTest, OneApplicationsDataIsItsRunOfTheWhole) {
  // A name too long to be read in place where it is kept.
  const std::wstring longApp = L"K" + std::wstring(80, L'Q');
  for (const wchar_t* app : {L"KA", L"KB", L"KC", longApp.c_str()}) ASSERT_TRUE(acdbRegApp(app, db));
  static const double pt[3] = {1, 2, 3};
  // A long run of KB last: 400 items after KA's.
  resbuf* longRun = acutBuildList(1001, L"KA", 1000, L"a", 1001, L"KB", 0);
  resbuf* tail = longRun->rbnext->rbnext;
  for (int i = 0; i < 200; ++i) {
    tail->rbnext = acutBuildList(1071, i, 1000, std::wstring(i % 30, L'墙').c_str(), 0);
    tail = tail->rbnext->rbnext;
  }
  resbuf* bytes = acutNewRb(1004);
  bytes->resval.rbinary.clen = 3;
  bytes->resval.rbinary.buf = static_cast<char*>(std::malloc(3));
  std::memcpy(bytes->resval.rbinary.buf, "\x00\x7F\xFF", 3);
  resbuf* withBytes = acutBuildList(1001, L"KB", 1040, -0.0, 1010, pt, 0);
  withBytes->rbnext->rbnext->rbnext = bytes;
  bytes->rbnext = acutBuildList(1001, L"KC", 1070, 9, 0);  // read past the bytes
  // Texts of every width and length: a byte each, beyond ASCII, wide, outside the BMP.
  const std::wstring narrowLong(250, L'a'), wideLong(120, L'墙');
  // Items with no text: a marker and a name (only a chain kept as buffers holds them).
  resbuf* noTexts = acutBuildList(1001, L"KA", 1000, L"x", 0);
  noTexts->rbnext->rbnext = acutNewRb(1000);
  noTexts->rbnext->rbnext->rbnext = acutNewRb(1001);
  noTexts->rbnext->rbnext->rbnext->rbnext = acutBuildList(1000, L"y", 1001, L"KB", 1070, 1, 0);
  struct Case {
    const char* what;
    resbuf* data;  // null: the object has none
    bool loose;    // kept as buffers rather than packed
  } cases[] = {
      {"other applications only", acutBuildList(1001, L"KC", 1070, 1, 1001, L"KB", 1000, L"b", 0), false},
      {"long texts", acutBuildList(1001, L"KB", 1000, L"b", 1001, L"KA", 1000, narrowLong.c_str(), 1000, wideLong.c_str(),
                                  1000, L"café \U0001F600", 1000, L"", 1001, L"KC", 1000, narrowLong.c_str(), 0), false},
      {"a long application name", acutBuildList(1001, L"KA", 1070, 1, 1001, longApp.c_str(), 1000, wideLong.c_str(),
                                                1040, 1.5, 1001, L"KB", 1070, 2, 0), false},
      {"every kind of value, passed over before another application",
       acutBuildList(1001, L"KB", 1000, L"t", 1002, L"{", 1003, L"0", 1005, L"1F", 1010, pt, 1011, pt, 1040, 1e300,
                     1041, -1.0, 1042, 0.5, 1070, -32768, 1071, -2147483647 - 1, 1002, L"}", 1001, L"KA", 1000,
                     wideLong.c_str(), 1071, 5, 0),
       false},
      {"kept as buffers, markers and names without text", noTexts, true},
      {"none", nullptr, false},
      {"one application", acutBuildList(1001, L"KA", 1000, L"框架柱", 1040, 2.5, 1070, 3, 1071, 7, 0), false},
      {"three applications", acutBuildList(1001, L"KC", 1070, 1, 1001, L"KA", 1000, L"", 1001, L"KB", 1002, L"{", 1002, L"}", 0), false},
      {"a long run last", longRun, false},
      {"bytes, points and a negative zero, then another application", withBytes, false},
      {"kept as buffers, an application without items", acutBuildList(1001, L"KA", 1001, L"KB", 1000, L"b", 0), true},
      {"kept as buffers, the same application twice", acutBuildList(1001, L"KA", 1000, L"1", 1001, L"KC", 1070, 2, 1001, L"ka", 1000, L"2", 0), true},
      {"kept as buffers, the same application twice in a row",
       acutBuildList(1001, L"KA", 1000, L"1", 1001, L"ka", 1000, L"2", 1001, L"KB", 1070, 2, 1001, L"KA", 1000, L"3", 0), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbObjectId id = cadtest::add(*db, new AcDbPoint());
    AcDbEntityPointer e(id, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    if (c.loose) {
      e->setXDataChain(CadRbChain(c.data));
    } else if (c.data) {
      ASSERT_EQ(e->setXData(c.data), Acad::eOk);
    }
    resbuf* whole = e->xData(nullptr);
    for (const wchar_t* app : {L"KA", L"ka", L"kB", L"KC", L"K", L"KAA", L"KD", longApp.c_str()}) {
      resbuf* run = e->xData(app);
      EXPECT_EQ(Values(run), PlainRun(whole, app)) << app;
      acutRelRb(run);
    }
    acutRelRb(whole);
    if (!c.loose) acutRelRb(c.data);
  }
}

// A run read is the caller's: changed, cut up and released item by item (its texts and bytes
// too), it leaves the object's data as it was, and the next read is the same as the first.
TEST_F(CadHostTest, AnApplicationsRunReadIsTheCallersToChangeAndRelease) {
  for (const wchar_t* app : {L"KA", L"KB"}) ASSERT_TRUE(acdbRegApp(app, db));
  const std::wstring longName(100, L'柱');
  resbuf* data = acutBuildList(1001, L"KB", 1000, L"other", 1001, L"KA", 1000, longName.c_str(), 1000, L"C1518",
                               1040, 2.5, 1071, 7, 0);
  resbuf* bytes = acutNewRb(1004);
  bytes->resval.rbinary.clen = 2;
  bytes->resval.rbinary.buf = static_cast<char*>(std::malloc(2));
  std::memcpy(bytes->resval.rbinary.buf, "\x01\x02", 2);
  resbuf* tail = data;
  while (tail->rbnext) tail = tail->rbnext;
  tail->rbnext = bytes;
  AcDbObjectId id = cadtest::add(*db, new AcDbPoint());
  AcDbEntityPointer e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  ASSERT_EQ(e->setXData(data), Acad::eOk);
  resbuf* whole = e->xData(nullptr);
  const std::wstring want = PlainRun(whole, L"KA");
  acutRelRb(whole);

  resbuf* run = e->xData(L"KA");
  ASSERT_EQ(Values(run), want);
  // Every text and byte block is a block of its own: replaced or freed one at a time.
  cadSetRbString(run, L"KB");
  cadSetRbString(run->rbnext, L"x");
  std::free(run->rbnext->rbnext->resval.rstring);
  run->rbnext->rbnext->resval.rstring = nullptr;
  run->rbnext->rbnext->restype = 1070;
  run->rbnext->rbnext->rbnext->resval.rreal = -1;
  resbuf* last = run;
  while (last->rbnext->rbnext) last = last->rbnext;
  std::free(last->rbnext->resval.rbinary.buf);
  last->rbnext->resval.rbinary.buf = nullptr;
  last->rbnext->resval.rbinary.clen = 0;
  // Cut in two: each part released on its own.
  resbuf* second = run->rbnext->rbnext;
  run->rbnext->rbnext = nullptr;
  acutRelRb(second);
  acutRelRb(run);

  resbuf* again = e->xData(L"KA");
  EXPECT_EQ(Values(again), want);
  resbuf* other = e->xData(L"KB");
  EXPECT_EQ(Values(other), L"1001=KB\n1000=other\n");
  acutRelRb(other);
  acutRelRb(again);
  acutRelRb(data);
}
