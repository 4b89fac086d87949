/*
 * Tests the interactive selection helpers and the resource guards against the host's scripted
 * command line. Each test queues typed input with answers(), runs a helper, then checks its result
 * and the printed text from out(). Selection sets are counted through liveCount(), so a test can
 * show that each set a helper or guard makes is freed when its owner ends. Document locks,
 * result-buffer chains and opened objects are likewise checked for release at the end of their
 * scope.
 */
#include <type_traits>

#include "AcUiUtils.h"
#include "AutoFreeSelEnt.h"
#include "AutoLockDocument.h"
#include "AutoResbuf.h"
#include "DwgkitFixture.h"
#include "MoxSSGet.h"
#include "OEntity.h"

using namespace AcUiUtils;

// Each guard releases what it owns in its destructor, so a copy would release it twice. These
// checks keep copying a compile error.
static_assert(!std::is_copy_constructible_v<AutoFreeSelEnt> && !std::is_copy_assignable_v<AutoFreeSelEnt>);
static_assert(!std::is_copy_constructible_v<AutoResbuf> && !std::is_copy_assignable_v<AutoResbuf>);
static_assert(!std::is_copy_constructible_v<AutoLockDocument> && !std::is_copy_assignable_v<AutoLockDocument>);
static_assert(!std::is_copy_constructible_v<OEntity> && !std::is_copy_assignable_v<OEntity>);

TEST_F(DwgkitTest, UserSelectEntitiesAsksAgainUntilSomethingIsChosen) {
  AcDbObjectId a = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  // The first Enter gives an empty selection, so the helper prints its retry message and asks
  // again. The pick at 5,0 then hits the line, and the last Enter ends the selection.
  answers(L"\n5,0\n\n");
  AcDbObjectIdArray ids;
  ASSERT_TRUE(UserSelectEntities(L"\n选择墙:", ids));
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], a);
  EXPECT_TRUE(contains(out(), L"没有选中对象,请重选!"));
  EXPECT_TRUE(contains(out(), L"\n选择墙:"));
  // Escape cancels, so the helper returns false rather than asking again.
  answers(L"\x1b");
  EXPECT_FALSE(UserSelectEntities(L"\n选择墙:", ids));
}

TEST_F(DwgkitTest, UserSelectSingleEntityAndText) {
  add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  AcDbObjectId b = add(new AcDbLine(AcGePoint3d(0, 20, 0), AcGePoint3d(10, 20, 0)));
  AcDbObjectId id;
  // The window from -1,-1 to 11,21 takes both lines, one too many, so the helper warns and asks
  // again. The entry naming b by its handle then gives exactly one.
  answers(L"W -1,-1 11,21 #" + b.handle().text() + L"\n");
  ASSERT_TRUE(UserSelectSingleEntity(L"\n选择一条线:", id));
  EXPECT_EQ(id, b);
  EXPECT_TRUE(contains(out(), L"只能选择一个对象!"));

  AcDbObjectId empty = add(new AcDbText(AcGePoint3d(100, 0, 0), L"", AcDbObjectId(), 5));
  AcDbObjectId full = add(new AcDbText(AcGePoint3d(200, 0, 0), L"一层", AcDbObjectId(), 5));
  CString text;
  // The text with an empty string is refused with a message, and the non-empty one after it is
  // accepted.
  answers(L"#" + empty.handle().text() + L" #" + full.handle().text() + L"\n");
  ASSERT_TRUE(UserSelectSingleText(L"\n选择文字:", text, id));
  EXPECT_EQ(text, CString(L"一层"));
  EXPECT_EQ(id, full);
  EXPECT_TRUE(contains(out(), L"选择的文字内容为空!"));
  // Only texts pass the filter: picking a line gives nothing, the text then counts.
  answers(L"5,20\n#" + full.handle().text() + L"\n");
  ASSERT_TRUE(UserSelectSingleText(L"\n选择文字:", text));
}

TEST_F(DwgkitTest, SelectEntitiesMakesThePreviousSelection) {
  AcDbObjectIdArray none;
  CommandLog log;
  // An empty array makes no selection and sends no command.
  EXPECT_FALSE(SelectEntities(none));
  EXPECT_TRUE(log.names.empty());
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbPoint(AcGePoint3d(1, 1, 0))));
  ids.append(add(new AcDbPoint(AcGePoint3d(2, 2, 0))));
  EXPECT_TRUE(SelectEntities(ids));
  EXPECT_EQ(log.names, std::vector<std::wstring>{L"SELECT"});
  EXPECT_EQ(CadHost::instance().selectionSets().previousSelection().size(), 2u);
  // SELECT is run and P is typed for it, so the previous selection becomes the given set. The
  // count of 2 shows both points landed there.
  EXPECT_EQ(CadHost::instance().commandLine().typedQueue(), L"P\n");
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u) << "the set was freed";
}

TEST_F(DwgkitTest, MoxSSGetModesPromptsAndKeywords) {
  AcDbObjectId p = add(new AcDbPoint(AcGePoint3d(1, 1, 0)));
  {
    CMoxSSGet s;
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(out(), L"") << "no message for a new object";
    AcGePoint3dArray none;
    // An empty polygon cancels: LastStatus keeps RTCAN and the set stays empty.
    EXPECT_EQ(s.CrossingPolygonSelect(none), RTCAN);
    EXPECT_EQ(s.LastStatus(), RTCAN);
    EXPECT_EQ(s.Length(), 0);
    s.SetAllowSingleOnly(true, true);
    s.SetFilterLockedLayers(true);
    answers(L"1,1\n");
    EXPECT_EQ(s.UserSelect(nullptr), RTNORM);
    // The mode string reflects the two setters called above.
    EXPECT_EQ(s.Mode(), CString(L"_+L.:S:L:K"));
    EXPECT_EQ(s.Length(), 1);
    EXPECT_TRUE(s.Member(p));
  }
  {
    CMoxSSGet s;
    answers(L"\n");
    // With null or empty prompts the default select prompt is shown; after R, the default remove
    // prompt.
    s.UserSelect(nullptr, L"", nullptr);
    EXPECT_TRUE(contains(out(), L"\n选择实体:"));
    answers(L"R\n\n");
    s.UserSelect(nullptr, L"", nullptr);
    EXPECT_TRUE(contains(out(), L"\n删除实体:"));
  }
  {
    CMoxSSGet s;
    answers(L"1,1 SAmple\n");
    // A keyword typed after a pick ends the selection with RTKWORD. The keyword is then read with
    // acedGetInput, and the static keyword string is left empty.
    EXPECT_EQ(s.UserSelect(L"\n选择构件:", L"\n删除构件:", L"SAmple Filter", nullptr), RTKWORD);
    ACHAR kw[64];
    acedGetInput(kw);
    EXPECT_STREQ(kw, L"SAmple");
    EXPECT_TRUE(CMoxSSGet::s_strInputKWord.IsEmpty());
  }
  {
    CMoxSSGet s;
    EXPECT_EQ(s.CrossingSelect(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0)), RTNORM);
    AcDbObjectIdArray ids;
    EXPECT_EQ(s.AsArray(ids), 1);
    int marker = -1;
    // For the point taken by the crossing window, the stored marker is 0.
    EXPECT_TRUE(s.SubEntMarkerAt(0, p, marker));
    EXPECT_EQ(marker, 0);
  }
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u) << "every set was freed";
}

TEST_F(DwgkitTest, GuardsOwnTheirResources) {
  AcDbObjectId a = add(new AcDbPoint(AcGePoint3d(1, 1, 0)));
  AcDbObjectId b = add(new AcDbPoint(AcGePoint3d(2, 2, 0)));
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  {
    // The guard builds a live set from the ids and frees it at the end of the scope. After b is
    // erased, AsArray reports false but still gives the one remaining member.
    AutoFreeSelEnt set(ids);
    AcDbObjectPointer<AcDbObject>(b, AcDb::kForWrite)->erase();
    AcDbObjectIdArray back;
    EXPECT_FALSE(set.AsArray(back)) << "an erased member is not given";
    EXPECT_EQ(back.length(), 1);
    EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 1u);
  }
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u);
  {
    AutoLockDocument lock;
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(curDoc()->lockCount(), 1);
  }
  EXPECT_EQ(curDoc()->lockCount(), 0);
  {
    AutoResbuf rb(acutBuildList(RTSTR, L"a", 0));
    // Assigning a new chain to the guard releases the one it held.
    rb = acutBuildList(RTSTR, L"b", 0);  // the first chain is released, not leaked
    EXPECT_STREQ(rb.get()->resval.rstring, L"b");
  }
  {
    OEntity first(a, AcDb::kForWrite);
    EXPECT_NE(first.Entity(), nullptr);
    // The move hands the open object over and leaves first empty, so only second closes it. third
    // fails because a is already open for write, and without an object, UpgradeOpen returns
    // eNullEntityPointer.
    OEntity second(std::move(first));
    EXPECT_EQ(first.Entity(), nullptr);
    OEntity third(a, AcDb::kForRead);
    EXPECT_EQ(third.LastStatus(), Acad::eWasOpenedForWrite);
    EXPECT_EQ(third.ErrorText(), CString(L"OE 错误状态文本：[eWasOpenedForWrite]"));
    EXPECT_EQ(third.UpgradeOpen(), Acad::eNullEntityPointer);
  }
  // The write open succeeds only once every guard above has closed a.
  ASSERT_EQ(AcDbObjectPointer<AcDbObject>(a, AcDb::kForWrite).openStatus(), Acad::eOk) << "closed exactly once";
}

TEST_F(DwgkitTest, OEntityReopensWhatItRemembered) {
  AcDbObjectId a = add(new AcDbPoint(AcGePoint3d(1, 1, 0)));
  OEntity e(a, AcDb::kForRead);
  ASSERT_NE(e.Object(), nullptr);
  // Remember stores the id and the mode, so Reopen can restore both after Close clears them.
  e.Remember();
  e.Close();
  EXPECT_EQ(e.Object(), nullptr);
  EXPECT_TRUE(e.Id().isNull());
  ASSERT_TRUE(e.Reopen());
  EXPECT_EQ(e.Id(), a);
  EXPECT_FALSE(e.Object()->isWriteEnabled()) << "in the remembered mode";
  EXPECT_EQ(e.UpgradeOpen(), Acad::eOk);
  EXPECT_TRUE(e.Object()->isWriteEnabled());
  EXPECT_EQ(e.DowngradeOpen(), Acad::eOk);
  EXPECT_FALSE(e.Object()->isWriteEnabled());
  // A mode given to Reopen is used instead of the remembered one.
  ASSERT_TRUE(e.Reopen(AcDb::kForWrite));
  EXPECT_TRUE(e.Object()->isWriteEnabled());
  // An entity name the drawing does not know closes what was open and fails.
  ads_name bad = {0, 0};
  EXPECT_FALSE(e.Open(bad, AcDb::kForRead));
  EXPECT_NE(e.LastStatus(), Acad::eOk);
  EXPECT_EQ(e.Object(), nullptr);
  ASSERT_EQ(AcDbObjectPointer<AcDbObject>(a, AcDb::kForWrite).openStatus(), Acad::eOk) << "closed";
}
