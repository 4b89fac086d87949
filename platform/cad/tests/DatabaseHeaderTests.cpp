// The drawing's header variables are named without regard to the case of their letters.
#include <gtest/gtest.h>

#include "CadTestUtil.h"

// Names that differ only in the case of a to z find the value. A prefix, an extra digit, a
// trailing space or an empty name find nothing.
TEST(DatabaseHeader, VariablesAreFoundByTheirNameInAnyCase) {
  AcDbDatabase db;
  db.setHeaderVar(L"cecolor", cadRbShort(62, 3));
  db.setHeaderVar(L"Ktn_Mark1", cadRbShort(70, 7));
  db.setHeaderVar(L"变量a", cadRbText(1, L"值"));
  struct Case {
    const wchar_t* name;
    int expected;  // -1: not set
  } cases[] = {
      {L"CECOLOR", 3},  {L"cecolor", 3},   {L"CeColor", 3},  {L"KTN_MARK1", 7}, {L"ktn_mark1", 7},
      {L"KTN_MARK", -1}, {L"KTN_MARK10", -1}, {L"CECOLOR ", -1}, {L"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    EXPECT_EQ(db.headerInt(c.name, -1), c.expected);
    // headerVar returns null exactly when headerInt falls back to its default.
    EXPECT_EQ(db.headerVar(std::wstring(c.name)) != nullptr, c.expected != -1);
  }
  // Only a to z fold, so the trailing "A" matches "a" while the other characters must match as
  // given.
  EXPECT_EQ(db.headerText(L"变量A"), L"值") << "letters other than a to z are as given";
  EXPECT_EQ(db.headerText(L"变量a"), L"值");
  EXPECT_EQ(db.cecolor().colorIndex(), 3);
}
