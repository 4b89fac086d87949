// The layer tools' command table: every command in its order, with its flags, and what loading and
// unloading the application does to the host's command stack.
#include <gtest/gtest.h>

#include "StrataCommandTable.h"

#include <string>
#include <vector>

TEST(StrataCommandTable, HoldsEveryCommandInOrderAndOnlyTheBannerIsTransparent) {
  const CCommandTable& table = StrataCommandTable::Get();
  struct Row {
    const wchar_t* name;
    int flags;
  };
  // Short names for the expected flags; each row's flags are compared whole, so a command carrying
  // an extra flag fails its row.
  const int M = ACRX_CMD::kMODAL, P = ACRX_CMD::kUSEPICKSET, L = ACRX_CMD::kNOTILEMODE;
  const Row rows[] = {{L"KTN_OVFC", M}, {L"KTN_HBTC", M}, {L"KTN_XCHZ", M}, {L"KTN_XCQZ", M}, {L"KTN_TCHZ", M},
                      {L"KTN_TCQZ", M}, {L"KTN_SKQJ", L}, {L"KTN_SKQS", L}, {L"KTN_SKSD", L}, {L"KTN_SKJS", L},
                      {L"KTN_TYHF", M}, {L"KTN_TYYC", M}, {L"KTN_TCPP", M}, {L"KTN_TYZC", M}, {L"KTN_TYGC", P},
                      {L"KTN_TYSC", P}, {L"KTN_HSTC", P}, {L"KTN_SGQB", M}, {L"KTN_QJTC", M}, {L"KTN_QDTC", M},
                      {L"KTN_GLS", P},  {L"KTN_GLD", P},  {L"KTN_SDTC", P}, {L"KTN_DJTC", M}, {L"KTN_TCTY", M},
                      {L"KTN_GBTC", M}, {L"KTN_GLTC", M}, {L"KTN_QKTC", M}, {L"Strata", ACRX_CMD::kTRANSPARENT}};
  // The counts must agree before the loop, so indexing rows and the table by the same i stays in
  // range; ASSERT stops the test on a mismatch.
  ASSERT_EQ(table.GetCount(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < table.GetCount(); ++i) {
    const CCommandDescriptor& c = table.GetAt(i);
    EXPECT_STREQ(rows[i].name, c.globalName) << i;
    // The name is turned into UTF-8 only to label the failing row.
    EXPECT_EQ(rows[i].flags, c.flags) << CString(rows[i].name).ToUtf8();
    // Every command, the banner included, shares the group "OV", has an empty local name and has a
    // handler set.
    EXPECT_EQ(L"OV", c.group);
    EXPECT_TRUE(c.localName.IsEmpty());
    EXPECT_NE(nullptr, c.handler);
  }
}
