/*
 * Exercises CEntityDataEx against one line entity that the fixture adds to the drawing and leaves
 * open for reading. The areas covered are per-application extended data read and written item by
 * item, deletion by code or by application-name pattern, extension records reached through
 * backslash-separated dictionary paths, drawing records under the named-objects dictionary, and
 * whole records moved to and from resbuf chains. Dump flattens the host's stored chain to text, so
 * each case compares one string. Table-driven tests reset the entity's data between rows. Tests
 * also check that nothing is printed except where a message is expected.
 */
#include "CEntityDataEx.h"

#include <climits>
#include <string>

#include "DwgkitFixture.h"
#include "cad/AcDbXrecord.h"
#include "cad/CadRbChain.h"

namespace {

// A chain as "code:value" items separated by spaces; a null text shows as "(null)".
std::wstring Dump(const resbuf* chain) {
  // Items are joined by single spaces, so an empty chain gives an empty string; that is the L""
  // expected when no data is left.
  std::wstring s;
  for (const resbuf* r = chain; r; r = r->rbnext) {
    if (!s.empty()) s += L' ';
    s += std::to_wstring(r->restype) + L':';
    // cadValueKind picks the union member that holds the value for this group code, and each case
    // reads only that member.
    switch (cadValueKind(r->restype)) {
      case CadValueKind::String:
        // A text item made by acutNewRb has no string yet, so "(null)" is printed rather than
        // reading through a null pointer.
        s += r->resval.rstring ? r->resval.rstring : L"(null)";
        break;
      case CadValueKind::Short:
        s += std::to_wstring(r->resval.rint);
        break;
      case CadValueKind::Long:
        s += std::to_wstring(r->resval.rlong);
        break;
      // %g drops trailing zeros, so 4.0 prints as 4 and the point {1,2,3} as 1,2,3, which is the
      // form the expected strings use.
      case CadValueKind::Real: {
        wchar_t buf[32];
        swprintf(buf, 32, L"%g", r->resval.rreal);
        s += buf;
        break;
      }
      case CadValueKind::Point: {
        wchar_t buf[96];
        // Three %g values and two commas fit easily in 96 characters.
        swprintf(buf, 96, L"%g,%g,%g", r->resval.rpoint[0], r->resval.rpoint[1], r->resval.rpoint[2]);
        s += buf;
        break;
      }
      // Any other kind shows as '?' so an unexpected item still appears in the compared text.
      default:
        s += L'?';
    }
  }
  return s;
}

// Dumps a chain the caller owns and frees it with acutRelRb, so a getter's returned chain can be
// checked inline; the chain must not be touched afterward.
std::wstring DumpAndRelease(resbuf* chain) {
  std::wstring s = Dump(chain);
  acutRelRb(chain);
  return s;
}

// Gives the protected steps to the tests.
class DataProbe : public CEntityDataEx {
 public:
  using CEntityDataEx::CEntityDataEx;
  using CEntityDataEx::GetMDirection;
  using CEntityDataEx::UpdateXRecordTemplate;
};

// Fixture giving each test one database-resident line from (0,0,0) to (10,0,0), held open for
// reading in line.
class EntityDataTest : public DwgkitTest {
 protected:
  // After a fatal failure in the base setup there is no usable drawing, so nothing is added.
  void SetUp() override {
    DwgkitTest::SetUp();
    if (HasFatalFailure()) return;
    // The id is kept so tests that close line can reopen the entity by id.
    lineId = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
  }
  void TearDown() override {
    // Tests that close the entity themselves set line to nullptr, so it is not closed twice.
    if (line) line->close();
    DwgkitTest::TearDown();
  }
  // The entity's extended data as the host holds it.
  std::wstring Stored() const { return Dump(line->xDataChain().head()); }
  // Puts data through the host, registering the applications first.
  void Put(resbuf* chain) {
    // Each 1001 name is registered first because the host refuses extended data for an application
    // missing from the registered-application table.
    for (const resbuf* r = chain; r; r = r->rbnext)
      if (r->restype == 1001) acdbRegApp(r->resval.rstring);
    // setXData needs a write open; the upgrade is done only when an earlier step has not already
    // made the entity writable.
    if (!line->isWriteEnabled()) ASSERT_EQ(line->upgradeOpen(), Acad::eOk);
    ASSERT_EQ(line->setXData(chain), Acad::eOk);
    // Put takes ownership of the chain built by the caller and frees it once the host has stored
    // its own copy.
    acutRelRb(chain);
  }
  // Returns a null id when the dictionary cannot be opened or has no such key; getAt's status is
  // not needed because the null id says so.
  AcDbObjectId Entry(AcDbObjectId dictId, const wchar_t* key) {
    AcDbObjectPointer<AcDbDictionary> d(dictId, AcDb::kForRead);
    AcDbObjectId id;
    if (d.openStatus() == Acad::eOk) d->getAt(key, id);
    return id;
  }
  AcDbObjectId lineId;
  AcDbEntity* line = nullptr;
};

}  // namespace

// ---- extended data

TEST_F(EntityDataTest, TakeoffComponentRecordIsStoredInWritingOrderAndReadBack) {
  CEntityDataEx data(line);
  // The first write registers KTN_NUMBER and creates its 1001 group; the last argument is the
  // occurrence index of the code within that group.
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1070, 3, 0));
  EXPECT_TRUE(db->regAppTableId().isValid());
  AcDbRegAppTablePointer apps(db, AcDb::kForRead);
  EXPECT_TRUE(apps->has(L"KTN_NUMBER")) << "the application is registered by the first write";
  apps.close();
  EXPECT_EQ(Stored(), L"1001:KTN_NUMBER 1070:3");
  EXPECT_TRUE(line->isWriteEnabled()) << "opened for reading, made writable for the write";
  // Codes not yet present are appended at the end of the application's group, so the stored order
  // is the order of writing.
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1000, L"框架柱", 0));
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1040, -2.5, 0));
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1042, 4.0, 0));
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1071, 70000L, 0));
  EXPECT_EQ(Stored(), L"1001:KTN_NUMBER 1070:3 1000:框架柱 1040:-2.5 1042:4 1071:70000");
  // Writing a code again replaces its value in place.
  EXPECT_TRUE(data.SetXData(L"KTN_NUMBER", 1070, -7, 0));
  EXPECT_EQ(Stored(), L"1001:KTN_NUMBER 1070:-7 1000:框架柱 1040:-2.5 1042:4 1071:70000");
  EXPECT_EQ(data.GetLastError(), Acad::eOk);

  int type = 0;
  CString name;
  double quantity = 0, multiplier = 0;
  long group = 0;
  // A successful read returns the index actually read, 0 here; -1 means nothing was found.
  EXPECT_EQ(data.GetXData(L"KTN_NUMBER", 1070, type, 0), 0);
  EXPECT_EQ(data.GetXData(L"ktn_number", 1000, name, 0), 0) << "application names without case";
  EXPECT_EQ(data.GetXData(L"KTN_NUMBER", 1040, quantity, 0), 0);
  EXPECT_EQ(data.GetXData(L"KTN_NUMBER", 1042, multiplier, 0), 0);
  EXPECT_EQ(data.GetXData(L"KTN_NUMBER", 1071, group, 0), 0);
  EXPECT_EQ(type, -7) << "a 16-bit value widened with its sign";
  EXPECT_EQ(name, CString(L"框架柱"));
  EXPECT_EQ(quantity, -2.5);
  EXPECT_EQ(multiplier, 4.0);
  EXPECT_EQ(group, 70000);
  // Another application's data stays apart.
  EXPECT_TRUE(data.SetXData(L"OTHER", 1000, L"x", 0));
  // OTHER has only a 1000 item, so asking it for 1070 fails even though KTN_NUMBER holds one;
  // lookups stay inside one 1001 group.
  EXPECT_EQ(data.GetXData(L"OTHER", 1070, type, 0), -1);
  EXPECT_EQ(out(), L"") << "extended data functions print nothing";
}

TEST_F(EntityDataTest, PointsAndTwoLongsKeepTheirValues) {
  CEntityDataEx data(line);
  const double at[3] = {1.5, -2, 3e10};
  // The point goes in as three doubles and the 1041 value as an array of two longs.
  EXPECT_TRUE(data.SetXData(L"KTN", 1011, at, 0));
  const long pair[2] = {-5, 123456789};
  EXPECT_TRUE(data.SetXData(L"KTN", 1041, pair, 0));
  double back[3] = {0, 0, 0};
  long pairBack[2] = {0, 0};
  EXPECT_EQ(data.GetXData(L"KTN", 1011, back, 0), 0);
  EXPECT_EQ(data.GetXData(L"KTN", 1041, pairBack, 0), 0);
  EXPECT_EQ(back[0], 1.5);
  EXPECT_EQ(back[1], -2);
  EXPECT_EQ(back[2], 3e10);
  EXPECT_EQ(pairBack[0], -5);
  EXPECT_EQ(pairBack[1], 123456789);
  // The two longs are the real item's eight bytes.
  double asReal = 0;
  // Read as a double, the 1041 item gives back the eight bytes the two four-byte longs filled.
  // Writing that double to 1040 and reading 1040 back as two longs therefore recovers 123456789.
  EXPECT_EQ(data.GetXData(L"KTN", 1041, asReal, 0), 0);
  long fromReal[2] = {0, 0};
  EXPECT_TRUE(data.SetXData(L"KTN", 1040, asReal, 0));
  EXPECT_EQ(data.GetXData(L"KTN", 1040, fromReal, 0), 0);
  EXPECT_EQ(fromReal[1], 123456789);
}

TEST_F(EntityDataTest, ReadingAnOccurrence) {
  // The stored KTN group holds 1000 a, 1070 5, 1000 b, so code 1000 has two occurrences.
  Put(acutBuildList(1001, L"KTN", 1000, L"a", 1070, 5, 1000, L"b", 0));
  CEntityDataEx data(line);
  // read is the expected return, the index really read or -1; value is the expected text
  // afterwards.
  struct Case {
    const wchar_t* app;
    int code, index, read;
    const wchar_t* value;
  } cases[] = {
      {L"KTN", 1000, 0, 0, L"a"},           {L"KTN", 1000, 1, 1, L"b"},       {L"KTN", 1000, 5, 1, L"b"},
      {L"KTN", 1000, -1, 1, L"b"},          {L"KTN", 1000, INT_MIN, 1, L"b"}, {L"KTN", 1003, 0, -1, L"unchanged"},
      {L"NONE", 1000, 0, -1, L"unchanged"}, {L"", 1000, 0, -1, L"unchanged"}, {nullptr, 1000, 0, -1, L"unchanged"},
      {L"KTN", 1001, 0, 0, L"KTN"},
  };
  // Index 0 reaches a and 1 reaches b. An index past the last occurrence, such as 5, and any
  // negative one, down to INT_MIN, fall back to the last occurrence and return 1. A missing code
  // or an unknown, empty or null name returns -1 and leaves value alone. Code 1001 at index 0
  // reads the application name.
  for (const Case& c : cases) {
    // Reset for every row so a failed read is seen to leave the value as it was.
    CString value = L"unchanged";
    EXPECT_EQ(data.GetXData(c.app, c.code, value, c.index), c.read) << c.code << " at " << c.index;
    EXPECT_EQ(value, CString(c.value)) << c.code << " at " << c.index;
  }
}

TEST_F(EntityDataTest, WritingPastTheEndPadsWithEmptyItems) {
  struct Case {
    const wchar_t* before;  // a text item "x" and a 16-bit item 9 of KTN, or nothing
    int code, index;
    bool written;
    const wchar_t* after;
  } cases[] = {
      {L"", 1000, 2, true, L"1001:KTN 1000: 1000: 1000:v"},
      {L"x", 1000, 2, true, L"1001:KTN 1000:x 1000: 1000:v"},
      {L"x", 1000, 0, true, L"1001:KTN 1000:v"},
      {L"x", 1000, -1, true, L"1001:KTN 1000:v"},
      {L"", 1000, -1, false, L""},
      {L"9", 1070, 2, true, L"1001:KTN 1070:9 1070:0 1070:1"},
      {L"9", 1070, -3, true, L"1001:KTN 1070:1"},
  };
  // With no data, writing 1000 at index 2 creates the group and pads occurrences 0 and 1 with
  // empty texts; over "x" only one pad is needed. A negative index replaces the last occurrence,
  // and with none the write fails and stores nothing. Pads for 16-bit items hold 0, and -3 over
  // the lone 9 replaces it with 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " at " << c.index << " over " << c.before);
    // Each row starts from emptied data, so rows do not see each other's writes; clearing needs a
    // write open, which Put may already have made.
    if (!line->isWriteEnabled()) ASSERT_EQ(line->upgradeOpen(), Acad::eOk);
    line->setXDataChain(CadRbChain());
    if (std::wstring(c.before) == L"x") Put(acutBuildList(1001, L"KTN", 1000, L"x", 0));
    if (std::wstring(c.before) == L"9") Put(acutBuildList(1001, L"KTN", 1070, 9, 0));
    // A fresh wrapper per row, so no status or state carries over from the previous row.
    CEntityDataEx data(line);
    bool ok = c.code == 1000 ? data.SetXData(L"KTN", 1000, L"v", c.index) : data.SetXData(L"KTN", 1070, 1, c.index);
    EXPECT_EQ(ok, c.written);
    EXPECT_EQ(Stored(), c.after);
  }
}

TEST_F(EntityDataTest, AccessorsRefuseCodesOfAnotherForm) {
  const double p[3] = {1, 2, 3};
  // One item each of text 1000, 16-bit 1070, 32-bit 1071, real 1040 and point 1010 is stored;
  // every refusal below must leave this data as it is.
  Put(acutBuildList(1001, L"KTN", 1000, L"t", 1070, 1, 1071, 2, 1040, 3.0, 1010, p, 0));
  const std::wstring before = Stored();
  CEntityDataEx data(line);
  // Each form with the codes whose values are of another form.
  for (int code : {1001, 1002, 1004, 1006, 1010, 1040, 1070, 1071, 1, 0}) {
    SCOPED_TRACE(code);
    long pair[2] = {7, 7};
    double pt[3] = {7, 7, 7};
    const long pairIn[2] = {1, 1};
    const double ptIn[3] = {1, 1, 1};
    if (code != 1001 && code != 1002) {
      CString t = L"unchanged";
      EXPECT_EQ(data.GetXData(L"KTN", code, t, 0), -1);
      EXPECT_EQ(t, CString(L"unchanged"));
    }
    if (code != 1070) {
      int s = 7;
      EXPECT_EQ(data.GetXData(L"KTN", code, s, 0), -1);
      EXPECT_EQ(s, 7);
      EXPECT_FALSE(data.SetXData(L"KTN", code, 1, 0));
    }
    if (code != 1071) {
      long l = 7;
      EXPECT_EQ(data.GetXData(L"KTN", code, l, 0), -1);
      EXPECT_EQ(l, 7);
      EXPECT_FALSE(data.SetXData(L"KTN", code, 1L, 0));
    }
    // The double and the two-long forms both take 1040, so both are refused together for every
    // other code.
    if (code != 1040) {
      double d = 7;
      EXPECT_EQ(data.GetXData(L"KTN", code, d, 0), -1);
      EXPECT_EQ(d, 7);
      EXPECT_FALSE(data.SetXData(L"KTN", code, 1.0, 0));
      EXPECT_EQ(data.GetXData(L"KTN", code, pair, 0), -1);
      EXPECT_EQ(pair[0], 7);
      EXPECT_FALSE(data.SetXData(L"KTN", code, pairIn, 0));
    }
    if (code != 1010) {
      EXPECT_EQ(data.GetXData(L"KTN", code, pt, 0), -1);
      EXPECT_EQ(pt[0], 7);
      EXPECT_FALSE(data.SetXData(L"KTN", code, ptIn, 0));
    }
    // Text writes are refused for every listed code but 1002, which is skipped; 1001 is included.
    if (code != 1002) EXPECT_FALSE(data.SetXData(L"KTN", code, L"t", 0));
  }
  // OTHER is registered so that a refusal of 1001 cannot come from an unknown name; the
  // application item is refused at index 0 and 1 alike.
  acdbRegApp(L"OTHER");
  EXPECT_FALSE(data.SetXData(L"KTN", 1001, L"OTHER", 0)) << "the application item is never written";
  EXPECT_FALSE(data.SetXData(L"KTN", 1001, L"OTHER", 1));
  EXPECT_EQ(Stored(), before);
}

TEST_F(EntityDataTest, AnEmptyApplicationNameWritesAndReadsNothing) {
  CEntityDataEx data(line);
  const double pt[3] = {1, 2, 3};
  const long pair[2] = {1, 2};
  // An empty and a null name are both tried with every write form; each write is refused.
  for (const wchar_t* app : {L"", (const wchar_t*)nullptr}) {
    EXPECT_FALSE(data.SetXData(app, 1000, L"t", 0));
    EXPECT_FALSE(data.SetXData(app, 1070, 1, 0));
    EXPECT_FALSE(data.SetXData(app, 1071, 1L, 0));
    EXPECT_FALSE(data.SetXData(app, 1040, 1.0, 0));
    EXPECT_FALSE(data.SetXData(app, 1010, pt, 0));
    EXPECT_FALSE(data.SetXData(app, 1040, pair, 0));
  }
  EXPECT_EQ(Stored(), L"");
}

TEST_F(EntityDataTest, TheHostLimitsAreRefusedAndChangeNothing) {
  CEntityDataEx data(line);
  // A first write makes sure KTN exists, so later refusals come from the length limit and not from
  // a missing group.
  ASSERT_TRUE(data.SetXData(L"KTN", 1000, L"first", 0));
  struct Case {
    std::wstring text;
    bool taken;
  } cases[] = {
      {std::wstring(255, L'a'), true},           {std::wstring(256, L'a'), false},
      {std::wstring(127, L'墙'), true},  // two bytes each in the drawing
      {std::wstring(128, L'墙'), false},         {std::wstring(127, L'墙') + L"a", true},
      {std::wstring(127, L'墙') + L"ab", false},
  };
  // Length counts bytes as the drawing stores them. 255 letters fit and 256 do not. 127 two-byte
  // characters take 254 bytes, one more letter makes 255 and fits, and two more make 256 and are
  // refused. A refusal sets eStringTooLong and keeps "first".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    // Reset to "first" every row, so a refused row is seen to leave the earlier value.
    ASSERT_TRUE(data.SetXData(L"KTN", 1000, L"first", 0));
    EXPECT_EQ(data.SetXData(L"KTN", 1000, c.text.c_str(), 0), c.taken);
    EXPECT_EQ(data.GetLastError(), c.taken ? Acad::eOk : Acad::eStringTooLong);
    CString back;
    data.GetXData(L"KTN", 1000, back, 0);
    EXPECT_EQ(std::wstring(back.GetString()), c.taken ? c.text : L"first");
  }
  // An index far past the end does not grow the data beyond the host's limit.
  const std::wstring before = Stored();
  // Padding up to 5000 or more occurrences would exceed the host's total size, so the write is
  // refused with eXdataSizeExceeded before anything is stored; INT_MAX is refused the same way.
  for (int index : {5000, 100000, INT_MAX}) {
    EXPECT_FALSE(data.SetXData(L"KTN", 1070, 1, index)) << index;
    EXPECT_EQ(data.GetLastError(), Acad::eXdataSizeExceeded);
    EXPECT_EQ(data.GetLastErrorText(), CString(L"eXdataSizeExceeded"));
  }
  EXPECT_EQ(Stored(), before);
  // Data up to the limit is taken, beyond it refused, whatever the application.
  std::wstring item(250, L'x');
  int written = 0;
  while (data.SetXData(L"KTN", 1000, item.c_str(), written)) ++written;
  EXPECT_GT(written, 50);
  EXPECT_LT(written, 70);
  EXPECT_EQ(data.GetLastError(), Acad::eXdataSizeExceeded);
  EXPECT_LE(AcDbObject::xDataSize(line->xDataChain().head()), AcDbObject::kMaxXDataSize);
  // The limit covers all of the entity's extended data, so a new application cannot add data once
  // KTN has filled it.
  EXPECT_FALSE(data.SetXData(L"MORE", 1000, item.c_str(), 0));
  CString more;
  EXPECT_EQ(data.GetXData(L"MORE", 1000, more, 0), -1);
  // A write that fails leaves later writes free.
  EXPECT_TRUE(data.DeleteXData(L"KTN", 1000, -1));
  EXPECT_TRUE(data.SetXData(L"MORE", 1070, 1, 0));
  EXPECT_EQ(data.GetLastError(), Acad::eOk);
}

TEST_F(EntityDataTest, AWriteTheHostRefusesIsReportedAndALaterOneSucceeds) {
  // The entity's layer is locked: it cannot be made writable.
  AcDbObjectId layer = addLayer(L"锁定");
  // line is closed so that the entity and then the layer can be opened for writing by id; the
  // layer is set before it is locked.
  line->close();
  {
    AcDbEntityPointer e(lineId, AcDb::kForWrite);
    e->setLayer(layer);
  }
  {
    AcDbLayerTableRecordPointer l(layer, AcDb::kForWrite);
    l->setIsLocked(true);
  }
  // An entity on a locked layer cannot be upgraded to write, so the data write and the record
  // write both fail, and no extension dictionary is left behind.
  ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
  CEntityDataEx data(line);
  EXPECT_FALSE(data.SetXData(L"KTN", 1070, 1, 0));
  EXPECT_EQ(data.GetLastErrorText(), CString(L"eOnLockedLayer"));
  EXPECT_FALSE(data.SetXRecord(L"KEY", 1, L"t"));
  EXPECT_EQ(line->extensionDictionary(), AcDbObjectId());
  // Unlocking needs the entity closed again, and the entity is then reopened for reading.
  line->close();
  {
    AcDbLayerTableRecordPointer l(layer, AcDb::kForWrite);
    l->setIsLocked(false);
  }
  ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
  // Attach moves the same wrapper to the reopened entity and keeps the old status until the next
  // call, which succeeds and sets eOk.
  data.Attach(line);
  EXPECT_EQ(data.GetLastError(), Acad::eOnLockedLayer) << "Attach keeps the status";
  EXPECT_TRUE(data.SetXData(L"KTN", 1070, 1, 0));
  EXPECT_EQ(data.GetLastError(), Acad::eOk);
}

TEST_F(EntityDataTest, DeletingItemsOfAnApplication) {
  struct Case {
    const wchar_t* app;
    int code, index;
    bool result;
    const wchar_t* after;
  } cases[] = {
      {L"KTN", 1000, -1, true, L"1001:OTHER 1070:1 1001:KTN 1070:5"},
      {L"KTN", 1000, 1, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:c"},
      {L"KTN", 1000, 7, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      {L"KTN", 1000, -2, false, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      {L"KTN", 1001, -1, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      {L"KTN", 1070, 0, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1000:b 1000:c"},
      {L"OTHER", 1070, 0, true, L"1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      {L"NONE", 1070, 0, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      {L"", 1070, -1, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
      // No application named deletes nothing, never every application's data.
      {nullptr, 1070, -1, true, L"1001:OTHER 1070:1 1001:KTN 1000:a 1070:5 1000:b 1000:c"},
  };
  // Rows run over OTHER{1070 1} KTN{1000 a, 1070 5, 1000 b, 1000 c}. Index -1 deletes every 1000
  // of KTN and 1 deletes only b. Index 7, past the end, changes nothing but returns true, while -2
  // returns false. Deleting the only item of OTHER drops its 1001 name too, and unknown, empty or
  // null names succeed without change.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.app ? c.app : L"(null)") << " " << c.code << " at " << c.index);
    if (!line->isWriteEnabled()) ASSERT_EQ(line->upgradeOpen(), Acad::eOk);
    line->setXDataChain(CadRbChain());
    Put(acutBuildList(1001, L"OTHER", 1070, 1, 1001, L"KTN", 1000, L"a", 1070, 5, 1000, L"b", 1000, L"c", 0));
    // Back to a read open, so DeleteXData must upgrade the open itself.
    ASSERT_EQ(line->downgradeOpen(), Acad::eOk);
    CEntityDataEx data(line);
    EXPECT_EQ(data.DeleteXData(c.app, c.code, c.index), c.result);
    EXPECT_EQ(Stored(), c.after);
  }
  // A wrapper built without an entity refuses deletion.
  CEntityDataEx none;
  EXPECT_FALSE(none.DeleteXData(L"KTN", 1000, -1));
}

TEST_F(EntityDataTest, DeletingApplicationsByPattern) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* removed;
    const wchar_t* after;
  } cases[] = {
      {L"ktn*", L"KTN_A ktn_b", L"1001:OTHER 1070:2"},
      {L"KTN_?", L"KTN_A ktn_b", L"1001:OTHER 1070:2"},
      {L"", L"KTN_A OTHER ktn_b", L""},
      {nullptr, L"KTN_A OTHER ktn_b", L""},
      {L"NONE", L"", L"1001:KTN_A 1070:1 1001:OTHER 1070:2 1001:ktn_b 1070:3"},
      {L"OTHER,KTN_B", L"OTHER ktn_b", L"1001:KTN_A 1070:1"},
  };
  // Patterns match names without case, with * and ? wildcards and commas between alternatives; an
  // empty or null pattern matches every application. The stale "left over" entry disappears, so
  // names is emptied first. It then receives the removed names in stored order with their stored
  // case, and a pattern matching nothing still returns true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : L"(null)");
    if (!line->isWriteEnabled()) ASSERT_EQ(line->upgradeOpen(), Acad::eOk);
    line->setXDataChain(CadRbChain());
    Put(acutBuildList(1001, L"KTN_A", 1070, 1, 1001, L"OTHER", 1070, 2, 1001, L"ktn_b", 1070, 3, 0));
    ASSERT_EQ(line->downgradeOpen(), Acad::eOk);
    CEntityDataEx data(line);
    CStringArray names;
    names.Add(L"left over");
    EXPECT_TRUE(data.DeleteXData(c.pattern, names));
    std::wstring listed;
    for (int i = 0; i < (int)names.GetSize(); ++i) listed += (i ? L" " : L"") + std::wstring(names[i].GetString());
    EXPECT_EQ(listed, c.removed);
    EXPECT_EQ(Stored(), c.after);
  }
}

TEST_F(EntityDataTest, AllApplicationsAndAllData) {
  // With no entity, the count is -1, the chain is null and every read, write and delete fails.
  CEntityDataEx none;
  CStringArray names;
  EXPECT_EQ(none.GetAllAppName(names), -1);
  EXPECT_EQ(none.GetAllResBuf(), nullptr);
  CString t;
  EXPECT_EQ(none.GetXData(L"KTN", 1000, t, 0), -1);
  EXPECT_FALSE(none.SetXData(L"KTN", 1000, L"t", 0));
  CStringArray removed;
  EXPECT_FALSE(none.DeleteXData(L"*", removed));

  CEntityDataEx data(line);
  // With an entity but no data, the count is 0, which tells an empty entity from a missing one.
  EXPECT_EQ(data.GetAllAppName(names), 0);
  EXPECT_EQ(data.GetAllResBuf(), nullptr);
  Put(acutBuildList(1001, L"B_APP", 1070, 1, 1001, L"A_APP", 1000, L"说明", 1040, 2.5, 0));
  // Names come back in stored order, not sorted, so B_APP comes before A_APP.
  EXPECT_EQ(data.GetAllAppName(names), 2);
  EXPECT_EQ(names[0], CString(L"B_APP"));
  EXPECT_EQ(names[1], CString(L"A_APP"));
  // The returned chain belongs to the caller, which is why it goes through DumpAndRelease.
  EXPECT_EQ(DumpAndRelease(data.GetAllResBuf()), L"1001:B_APP 1070:1 1001:A_APP 1000:说明 1040:2.5");
}

// ---- extension records of an entity

TEST_F(EntityDataTest, RecordPathsSkipEmptyNames) {
  // Five spellings of one two-level path, with leading, trailing and doubled backslashes; empty
  // names between separators are skipped, so every spelling reaches the same nested dictionaries.
  const wchar_t* paths[] = {L"层一\\层二", L"\\层一\\层二", L"层一\\层二\\", L"层一\\\\层二",
                            L"\\\\层一\\\\\\层二\\\\"};
  // Row n writes occurrence n of code 1 through spelling n and reads it back through every
  // spelling; each read returns n.
  int n = 0;
  for (const wchar_t* path : paths) {
    SCOPED_TRACE(testing::Message() << path);
    CEntityDataEx data(line);
    EXPECT_TRUE(data.SetXRecord(L"KEY", 1, L"值", n, path));
    CString v;
    for (const wchar_t* other : paths) EXPECT_EQ(data.GetXRecord(L"KEY", 1, v, n, other), n);
    EXPECT_EQ(v, CString(L"值"));
    ++n;
  }
  // One dictionary per name: the record sits in the second inside the first.
  AcDbObjectId xdict = line->extensionDictionary();
  AcDbObjectId first = Entry(xdict, L"层一");
  AcDbObjectId second = Entry(first, L"层二");
  ASSERT_TRUE(second.isValid());
  AcDbObjectPointer<AcDbDictionary> d(xdict, AcDb::kForRead);
  // Only one entry sits directly in the extension dictionary, so no dictionary was made for an
  // empty name.
  EXPECT_EQ(d->numEntries(), 1u);
  d.close();
  // GetMDirection walks the path from the given dictionary. An empty or null path gives the start
  // itself, while a missing level or a null start gives a null id.
  EXPECT_EQ(DataProbe::GetMDirection(xdict, L"\\层一\\\\层二\\"), second);
  EXPECT_EQ(DataProbe::GetMDirection(xdict, L""), xdict);
  EXPECT_EQ(DataProbe::GetMDirection(xdict, nullptr), xdict);
  EXPECT_EQ(DataProbe::GetMDirection(xdict, L"层一\\没有"), AcDbObjectId());
  EXPECT_EQ(DataProbe::GetMDirection(AcDbObjectId(), L""), AcDbObjectId());
  EXPECT_TRUE(Entry(second, L"KEY").isValid());
  CEntityDataEx data(line);
  // The five rows wrote occurrences 0 to 4 of code 1, leaving five items in one record.
  EXPECT_EQ(DumpAndRelease(data.GetXRecordResBuf(L"KEY", L"层一\\层二")), L"1:值 1:值 1:值 1:值 1:值");
  // An empty path is the extension dictionary itself.
  EXPECT_TRUE(data.SetXRecord(L"TOP", 70, 5));
  int s = 0;
  // A lone backslash holds only empty names, so it also reaches the extension dictionary.
  EXPECT_EQ(data.GetXRecord(L"TOP", 70, s, 0, L"\\"), 0);
  EXPECT_EQ(s, 5);
  EXPECT_TRUE(Entry(xdict, L"TOP").isValid());
}

TEST_F(EntityDataTest, RecordValuesOfEveryForm) {
  CEntityDataEx data(line);
  const double at[3] = {1, 2, 3};
  // Without a path, the record goes straight under the extension dictionary, one item per write:
  // text 1, 16-bit 70, 32-bit 90, real 40, point 10.
  EXPECT_TRUE(data.SetXRecord(L"REC", 1, L"文字"));
  EXPECT_TRUE(data.SetXRecord(L"REC", 70, -3));
  EXPECT_TRUE(data.SetXRecord(L"REC", 90, 100000L));
  EXPECT_TRUE(data.SetXRecord(L"REC", 40, 0.25));
  EXPECT_TRUE(data.SetXRecord(L"REC", 10, at));
  // Occurrence 1 of code 1 is appended at the end of the record, not beside the first code-1 item.
  EXPECT_TRUE(data.SetXRecord(L"REC", 1, L"再", 1)) << "a second write on the same object";
  EXPECT_EQ(data.GetLastError(), Acad::eOk);
  EXPECT_EQ(DumpAndRelease(data.GetXRecordResBuf(L"REC")), L"1:文字 70:-3 90:100000 40:0.25 10:1,2,3 1:再");
  CString t;
  int s = 0;
  long l = 0;
  double d = 0, p[3] = {0, 0, 0};
  // Index 9 is past the end and falls back to the last occurrence, so 1 comes back.
  EXPECT_EQ(data.GetXRecord(L"REC", 1, t, 9), 1);
  EXPECT_EQ(data.GetXRecord(L"REC", 70, s), 0);
  EXPECT_EQ(data.GetXRecord(L"REC", 90, l), 0);
  EXPECT_EQ(data.GetXRecord(L"REC", 40, d), 0);
  EXPECT_EQ(data.GetXRecord(L"REC", 10, p), 0);
  EXPECT_EQ(t, CString(L"再"));
  EXPECT_EQ(s, -3);
  EXPECT_EQ(l, 100000);
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(p[2], 3);
  // Wrong forms read and write nothing.
  struct Case {
    int code;
    const char* form;
  } wrong[] = {{40, "text"}, {1, "int"}, {70, "long"}, {90, "double"}, {40, "point"}, {1000, "text"}, {0, "int"}};
  for (const Case& c : wrong) {
    SCOPED_TRACE(testing::Message() << c.code << " as " << c.form);
    std::string f = c.form;
    if (f == "text") {
      CString v = L"unchanged";
      EXPECT_EQ(data.GetXRecord(L"REC", c.code, v), -1);
      EXPECT_EQ(v, CString(L"unchanged"));
      EXPECT_FALSE(data.SetXRecord(L"REC", c.code, L"x"));
    } else if (f == "int") {
      int v = 7;
      EXPECT_EQ(data.GetXRecord(L"REC", c.code, v), -1);
      EXPECT_EQ(v, 7);
      EXPECT_FALSE(data.SetXRecord(L"REC", c.code, 1));
    } else if (f == "long") {
      long v = 7;
      EXPECT_EQ(data.GetXRecord(L"REC", c.code, v), -1);
      EXPECT_EQ(v, 7);
      EXPECT_FALSE(data.SetXRecord(L"REC", c.code, 1L));
    } else if (f == "double") {
      double v = 7;
      EXPECT_EQ(data.GetXRecord(L"REC", c.code, v), -1);
      EXPECT_EQ(v, 7);
      EXPECT_FALSE(data.SetXRecord(L"REC", c.code, 1.0));
    } else {
      double v[3] = {7, 7, 7};
      EXPECT_EQ(data.GetXRecord(L"REC", c.code, v), -1);
      EXPECT_EQ(v[0], 7);
      EXPECT_FALSE(data.SetXRecord(L"REC", c.code, at));
    }
  }
  // The refusals above left the record exactly as it was.
  EXPECT_EQ(DumpAndRelease(data.GetXRecordResBuf(L"REC")), L"1:文字 70:-3 90:100000 40:0.25 10:1,2,3 1:再");
  // No key, no object: nothing.
  EXPECT_FALSE(data.SetXRecord(L"", 1, L"x"));
  EXPECT_FALSE(data.SetXRecord(nullptr, 1, L"x"));
  EXPECT_EQ(data.GetXRecord(L"", 1, t), -1);
  EXPECT_EQ(data.GetXRecordResBuf(L""), nullptr);
  // A wrapper without an entity refuses every record call.
  CEntityDataEx none;
  EXPECT_FALSE(none.SetXRecord(L"REC", 1, L"x"));
  EXPECT_EQ(none.GetXRecord(L"REC", 1, t), -1);
  EXPECT_FALSE(none.DeleteXRecord(L"REC"));
  EXPECT_EQ(none.GetXRecordResBuf(L"REC"), nullptr);
  EXPECT_EQ(out(), L"") << "record functions of an entity print nothing";
}

TEST_F(EntityDataTest, MissingRecordsAndPathLevels) {
  CEntityDataEx data(line);
  CString t = L"unchanged";
  // No extension dictionary exists before the first record write, so the read fails; the delete
  // still succeeds because there is nothing to remove.
  EXPECT_EQ(data.GetXRecord(L"REC", 1, t, 0, L"A"), -1) << "no extension dictionary yet";
  EXPECT_TRUE(data.DeleteXRecord(L"REC", L"A"));
  // The write through A\B creates the extension dictionary and both levels.
  ASSERT_TRUE(data.SetXRecord(L"REC", 1, L"v", 0, L"A\\B"));
  AcDbObjectId rec = Entry(Entry(Entry(line->extensionDictionary(), L"A"), L"B"), L"REC");
  // Each path stops short of B, misses a level or goes below it, so REC is not found there and
  // stays unerased.
  for (const wchar_t* path : {L"A\\X", L"X\\B", L"A\\B\\C", L"A"}) {
    SCOPED_TRACE(testing::Message() << path);
    EXPECT_EQ(data.GetXRecord(L"REC", 1, t, 0, path), -1);
    EXPECT_EQ(data.GetXRecordResBuf(L"REC", path), nullptr);
    EXPECT_TRUE(data.DeleteXRecord(L"REC", path)) << "nothing to delete";
    EXPECT_FALSE(rec.isErased());
  }
  EXPECT_EQ(t, CString(L"unchanged"));
  EXPECT_EQ(data.GetXRecord(L"NONE", 1, t, 0, L"A\\B"), -1);
  // The record exists but has no item of code 2, so the read fails.
  EXPECT_EQ(data.GetXRecord(L"REC", 2, t, 0, L"A\\B"), -1) << "no item of the code";
  EXPECT_TRUE(data.DeleteXRecord(L"NONE", L"A\\B"));
  // The record is erased, and reads find nothing.
  EXPECT_TRUE(data.DeleteXRecord(L"rec", L"a\\b")) << "keys without case";
  EXPECT_TRUE(rec.isErased());
  EXPECT_EQ(data.GetXRecord(L"REC", 1, t, 0, L"A\\B"), -1);
  // A key naming a dictionary is not a record: it is neither read, replaced nor erased.
  AcDbObjectId a = Entry(line->extensionDictionary(), L"A");
  EXPECT_EQ(data.GetXRecord(L"A", 1, t), -1);
  EXPECT_FALSE(data.SetXRecord(L"A", 1, L"x"));
  EXPECT_FALSE(data.DeleteXRecord(L"A"));
  EXPECT_EQ(Entry(line->extensionDictionary(), L"A"), a);
  EXPECT_FALSE(a.isErased());
}

TEST_F(EntityDataTest, ARecordTheHostRefusesIsReported) {
  CEntityDataEx data(line);
  ASSERT_TRUE(data.SetXRecord(L"REC", 1, L"kept"));
  AcDbObjectId xdict = line->extensionDictionary();
  // DataProbe opens the protected UpdateXRecordTemplate so a chain the host refuses can be passed
  // in directly.
  DataProbe probe(line);
  resbuf* bad = acutBuildList(1, L"x", 0);
  bad->rbnext = acutNewRb(1);  // a text item without its text
  Acad::ErrorStatus es = Acad::eOk;
  // The host rejects the chain, es carries eInvalidInput, and the record keeps its text.
  EXPECT_FALSE(probe.UpdateXRecordTemplate(xdict, L"REC", nullptr, bad, es));
  EXPECT_EQ(es, Acad::eInvalidInput);
  // A null dictionary id is refused as well.
  EXPECT_FALSE(probe.UpdateXRecordTemplate(AcDbObjectId(), L"REC", nullptr, acutBuildList(1, L"x", 0), es));
  EXPECT_EQ(DumpAndRelease(data.GetXRecordResBuf(L"REC")), L"1:kept");
}

// ---- extension records of the drawing

TEST_F(EntityDataTest, DrawingRecords) {
  // The path runs from the named-objects dictionary of the working database; the first write
  // creates both levels and the record.
  EXPECT_TRUE(CEntityDataEx::SetDWGXRecord(L"KTN\\设置", L"单位", 1, L"毫米"));
  // The record has no 40 yet, so occurrence 0 is appended after the text.
  EXPECT_TRUE(CEntityDataEx::SetDWGXRecord(L"KTN\\设置", L"单位", 40, 0.001, 0));
  EXPECT_EQ(CEntityDataEx::m_DWGErrorStatus, Acad::eOk);
  CString unit;
  double scale = 0;
  // Leading and trailing backslashes are skipped here too, and index 3 falls back to the last and
  // only 40.
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"\\KTN\\设置\\", L"单位", 1, unit), 0);
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"KTN\\设置", L"单位", 40, scale, 3), 0);
  EXPECT_EQ(unit, CString(L"毫米"));
  EXPECT_EQ(scale, 0.001);
  EXPECT_EQ(DumpAndRelease(CEntityDataEx::GetDWGXRecordResBuf(L"KTN\\设置", L"单位")), L"1:毫米 40:0.001");
  // A database given is used instead of the working one.
  AcDbDatabase other;
  // A fresh database has no such record. An empty or null path puts the record directly in its
  // named-objects dictionary, which the working database lacks.
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"KTN\\设置", L"单位", 1, unit, 0, &other), -1);
  EXPECT_TRUE(CEntityDataEx::SetDWGXRecord(L"", L"单位", 70, 2, 0, &other));
  int s = 0;
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(nullptr, L"单位", 70, s, 0, &other), 0);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(nullptr, L"单位", 70, s), -1);

  // The named-objects dictionary cannot be opened: nothing is read or written.
  AcDbDictionary* nod = nullptr;
  // With the dictionary held open for writing, the class's own opens fail with eWasOpenedForWrite:
  // the read leaves unit alone, and writes and deletes fail.
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  unit = L"unchanged";
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"KTN\\设置", L"单位", 1, unit), -1);
  EXPECT_EQ(unit, CString(L"unchanged"));
  EXPECT_EQ(CEntityDataEx::GetDWGLastErrorText(), CString(L"eWasOpenedForWrite"));
  EXPECT_EQ(CEntityDataEx::GetDWGXRecordResBuf(L"KTN\\设置", L"单位"), nullptr);
  EXPECT_FALSE(CEntityDataEx::SetDWGXRecord(L"KTN\\设置", L"单位", 1, L"米"));
  EXPECT_FALSE(CEntityDataEx::DeleteDWGXRecord(L"KTN\\设置", L"单位"));
  nod->close();
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  // Held open for reading elsewhere, the dictionary cannot be opened for the write, which fails
  // with eWasOpenedForRead.
  EXPECT_FALSE(CEntityDataEx::SetDWGXRecord(L"KTN\\设置", L"单位", 1, L"米")) << "open for reading elsewhere";
  EXPECT_EQ(CEntityDataEx::m_DWGErrorStatus, Acad::eWasOpenedForRead);
  nod->close();
  // Once closed, the earlier value is still there, so the refused writes changed nothing.
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"KTN\\设置", L"单位", 1, unit), 0);
  EXPECT_EQ(unit, CString(L"毫米"));

  // A missing path has nothing to delete and succeeds.
  EXPECT_TRUE(CEntityDataEx::DeleteDWGXRecord(L"KTN\\没有", L"单位"));
  EXPECT_TRUE(CEntityDataEx::DeleteDWGXRecord(L"KTN\\设置", L"单位"));
  EXPECT_EQ(CEntityDataEx::GetDWGXRecord(L"KTN\\设置", L"单位", 1, unit), -1);
  EXPECT_EQ(out(), L"");
}

// ---- whole records

TEST_F(EntityDataTest, WholeRecordsUnderTheExtensionDictionary) {
  // line is closed and set to null so the static calls open the entity by id themselves and
  // TearDown skips the close.
  line->close();
  line = nullptr;
  const double p[3] = {1, 2, 3};
  resbuf* chain = acutBuildList(1, L"整条", 70, 4, 10, p, 0);
  EXPECT_EQ(CEntityDataEx::ReadXRecord(lineId, L"WHOLE"), nullptr) << "no extension dictionary";
  EXPECT_TRUE(CEntityDataEx::WriteXRecord(chain, lineId, L"WHOLE"));
  // The caller's chain is unchanged after the write and still the caller's to free.
  EXPECT_EQ(DumpAndRelease(chain), L"1:整条 70:4 10:1,2,3") << "the chain stays the caller's";
  EXPECT_EQ(DumpAndRelease(CEntityDataEx::ReadXRecord(lineId, L"WHOLE")), L"1:整条 70:4 10:1,2,3");
  resbuf* second = acutBuildList(1, L"改", 0);
  // Keys match without case when writing over, so "whole" replaces the record named WHOLE.
  EXPECT_TRUE(CEntityDataEx::WriteXRecord(second, lineId, L"whole")) << "an existing record is written over";
  acutRelRb(second);
  EXPECT_EQ(DumpAndRelease(CEntityDataEx::ReadXRecord(lineId, L"WHOLE")), L"1:改");
  EXPECT_EQ(CEntityDataEx::ReadXRecord(lineId, L"NONE"), nullptr);
  EXPECT_EQ(out(), L"");

  // A chain the host refuses is reported and leaves no new record behind.
  resbuf* bad = acutBuildList(1000, L"x", 0);
  EXPECT_FALSE(CEntityDataEx::WriteXRecord(bad, lineId, L"BAD"));
  EXPECT_EQ(out(), L"\nsetFromRbChain() 失败!");
  acutRelRb(bad);
  {
    AcDbEntityPointer e(lineId, AcDb::kForRead);
    EXPECT_FALSE(Entry(e->extensionDictionary(), L"BAD").isValid());
  }
  EXPECT_EQ(CEntityDataEx::ReadXRecord(lineId, L"BAD"), nullptr);

  // RemoveXRecord takes names exactly as they are written, and erases what it removes.
  AcDbObjectId whole;
  {
    AcDbEntityPointer e(lineId, AcDb::kForRead);
    whole = Entry(e->extensionDictionary(), L"WHOLE");
  }
  // Removal takes the key exactly, so "whole" matches nothing yet still returns true, and "WHOLE"
  // erases the record.
  EXPECT_TRUE(CEntityDataEx::RemoveXRecord(lineId, L"whole"));
  EXPECT_FALSE(whole.isErased());
  EXPECT_TRUE(CEntityDataEx::RemoveXRecord(lineId, L"WHOLE"));
  EXPECT_TRUE(whole.isErased());
  EXPECT_EQ(CEntityDataEx::ReadXRecord(lineId, L"WHOLE"), nullptr);
  // The output still holds only the message from the refused write.
  EXPECT_EQ(out(), L"\nsetFromRbChain() 失败!");
}

TEST_F(EntityDataTest, WholeRecordRefusalsAndTheirMessages) {
  resbuf* chain = acutBuildList(1, L"x", 0);
  // Each case: what is printed, cleared between cases.
  auto printed = [&](auto&& call) {
    CadHost::instance().commandLine().clearTranscript();
    call();
    return out();
  };
  // A null chain, a null object and a null key each print the same message.
  EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(nullptr, line, L"K")); }), L"\n参数为空!");
  EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, (AcDbObject*)nullptr, L"K")); }),
            L"\n参数为空!");
  EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, line, nullptr)); }), L"\n参数为空!");
  // Open for reading only: no extension dictionary can be made.
  EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, line, L"K")); }), L"\n创建扩展字典错误:21!");
  ASSERT_EQ(line->upgradeOpen(), Acad::eOk);
  // After the upgrade, the write creates the extension dictionary and the record K.
  ASSERT_TRUE(CEntityDataEx::WriteXRecord(chain, line, L"K"));
  AcDbObjectId xdict = line->extensionDictionary();
  // The dictionary or the record is open for writing elsewhere.
  {
    // With the extension dictionary held for writing, the write and the read print the
    // dictionary-open message, while RemoveXRecord fails without printing.
    AcDbObjectPointer<AcDbDictionary> d(xdict, AcDb::kForWrite);
    EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, line, L"K")); }), L"\n读方式打开字典失败!");
    EXPECT_EQ(printed([&] { EXPECT_EQ(CEntityDataEx::ReadXRecord(line, L"K"), nullptr); }), L"\n读方式打开字典失败!");
    EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::RemoveXRecord(line, L"K")); }), L"");
  }
  {
    // With the record held for writing, the write and the read each print their own record-open
    // message.
    AcDbObjectPointer<AcDbXrecord> r(Entry(xdict, L"K"), AcDb::kForWrite);
    EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, line, L"K")); }),
              L"\n写方式打开扩展记录失败");
    EXPECT_EQ(printed([&] { EXPECT_EQ(CEntityDataEx::ReadXRecord(line, L"K"), nullptr); }),
              L"\n读方式打开扩展记录失败");
  }
  // A null object makes RemoveXRecord fail without printing.
  EXPECT_EQ(printed([&] { EXPECT_FALSE(CEntityDataEx::RemoveXRecord((AcDbObject*)nullptr, L"K")); }), L"");
  EXPECT_FALSE(CEntityDataEx::RemoveXRecord(line, nullptr));
  line->close();
  line = nullptr;
  // Objects that cannot be opened.
  AcDbObjectId erased = add(new AcDbPoint());
  {
    // The erased point can no longer be opened, like the null id.
    AcDbEntityPointer e(erased, AcDb::kForWrite);
    e->erase();
  }
  // Opening either id fails, so every call fails and prints nothing.
  for (AcDbObjectId id : {erased, AcDbObjectId()}) {
    EXPECT_EQ(printed([&] {
                EXPECT_FALSE(CEntityDataEx::WriteXRecord(chain, id, L"K"));
                EXPECT_EQ(CEntityDataEx::ReadXRecord(id, L"K"), nullptr);
                EXPECT_FALSE(CEntityDataEx::RemoveXRecord(id, L"K"));
              }),
              L"");
  }
  // The record K written earlier survives every refusal.
  EXPECT_EQ(DumpAndRelease(CEntityDataEx::ReadXRecord(lineId, L"K")), L"1:x");
  acutRelRb(chain);
}
