/*
 * Runs CAdoForVc against SQLite files made in a per-test folder. Message boxes go to a responder
 * that records their text and answers OK, so tests can check whether a failure was reported. The
 * cases cover when ConnectToDB reuses or replaces a connection, which files OpenAccess accepts,
 * statements and table-name checks, and how query results are laid out. TearDown checks the COM
 * apartment diagnostics for late releases and leftover initialisations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <win/MessageBox.h>

#include "AdoForVc.h"
#include "TestPaths.h"

namespace {
namespace fs = std::filesystem;

class AdoForVcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removed and remade per test, so files from earlier runs cannot change results.
    m_dir = fs::path(KTN_BINARY_DIR) / "test-output" / "adoforvc" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Reset here so TearDown counts only what this test did.
    office::ComApartment::ResetDiagnostics();
  }
  void TearDown() override {
    EXPECT_EQ(0, office::ComApartment::LateReleases());
    EXPECT_EQ(0, office::ComApartment::InitCount());
  }

  CString File(const char* name) const { return CString((m_dir / name).string()); }
  CString SqliteString(const char* name) const { return L"Provider=SQLite;Data Source=" + File(name); }

  fs::path m_dir;
  std::vector<CString> m_messages;
  // Declared after m_messages, so the vector the lambda fills is built before the responder and
  // destroyed after it.
  ktn::ScopedMessageBoxResponder m_responder{[this](const ktn::MessageBoxRequest& box) {
    m_messages.push_back(box.text);
    return IDOK;
  }};
};

TEST_F(AdoForVcTest, ConnectStateMachine) {
  CAdoForVc db;
  EXPECT_EQ(0, db.GetCnState());
  // With no string stored and none given, it reports 0.
  EXPECT_EQ(0, db.ConnectToDB(nullptr));  // nothing stored: not connected

  const CString first = SqliteString("first.db");
  ASSERT_EQ(1, db.ConnectToDB(first));
  EXPECT_EQ(first, db.GetCnString());
  // A temporary table lives as long as its connection: it shows whether the
  // connection was made again.
  ASSERT_EQ(1, db.ExecuteSQL(L"create temp table marker(x)", true));
  CString upper(first);
  upper.MakeUpper();
  // The same string, the same string in upper case, and null all keep the open connection, as the
  // surviving temp table shows.
  EXPECT_EQ(1, db.ConnectToDB(first));
  EXPECT_EQ(1, db.ConnectToDB(upper));  // the same string in other letter case
  EXPECT_EQ(1, db.ConnectToDB(nullptr));
  EXPECT_EQ(1, db.IsTableExist(L"marker"));

  // Another string: the old connection is closed and the new one opened.
  ASSERT_EQ(1, db.ConnectToDB(SqliteString("second.db")));
  // The new connection cannot see the first connection's temp table.
  EXPECT_EQ(0, db.IsTableExist(L"marker"));
  EXPECT_EQ(SqliteString("second.db"), db.GetCnString());

  // A string that cannot be opened: silently not connected.
  EXPECT_EQ(0, db.ConnectToDB(L"Provider=Nothing;Data Source=x"));
  EXPECT_EQ(0, db.GetCnState());
  // Not connected: the statement fails, and no box appears even with messages on.
  EXPECT_EQ(0, db.ExecuteSQL(L"select 1", true));
  EXPECT_TRUE(m_messages.empty());

  // The constructor with a string connects at once.
  CAdoForVc direct(SqliteString("first.db"));
  EXPECT_EQ(1, direct.GetCnState());
}

TEST_F(AdoForVcTest, OpenAccessOpensOnlyDatabaseFiles) {
  CAdoForVc db;
  // A missing file and a file that is not a database both give 0 without a box.
  EXPECT_EQ(0, db.OpenAccess(File("missing.mdb")));
  { std::ofstream(fs::path(File("old.mdb").ToUtf8())) << "Standard Jet DB"; }
  EXPECT_EQ(0, db.OpenAccess(File("old.mdb")));
  EXPECT_TRUE(m_messages.empty());

  {
    // The name holds a ';', so it is quoted to stay one Data Source value.
    CAdoForVc maker(L"Provider=SQLite;Data Source=\"" + File("工程;量.mdb") + L"\"");
    ASSERT_EQ(1, maker.ExecuteSQL(L"create table 构件(名称 text)", true));
  }
  // The maker's connection closed when its block ended.
  ASSERT_EQ(1, db.OpenAccess(File("工程;量.mdb")));
  EXPECT_EQ(1, db.IsTableExist(L"构件"));
  EXPECT_NE(-1, db.GetCnString().Find(L"Provider=Microsoft.Jet.OLEDB.4.0;"));
}

TEST_F(AdoForVcTest, StatementsAndTableNames) {
  CAdoForVc db(SqliteString("s.db"));
  ASSERT_EQ(1, db.ExecuteSQL(L"create table wall(name text, len real)", true));
  // One call runs several ';'-separated statements.
  ASSERT_EQ(1, db.ExecuteSQL(L"insert into wall values('a', 1); insert into wall values('b', 2);"
                             L"insert into wall values('c', 3)",
                             true));
  EXPECT_EQ(1, db.IsTableExist(L"wall"));
  EXPECT_EQ(0, db.IsTableExist(L"nowhere"));
  EXPECT_TRUE(m_messages.empty());

  // The last argument decides whether a failure shows a box; the text starts with the fixed prefix
  // and names the table.
  EXPECT_EQ(0, db.ExecuteSQL(L"insert into nowhere values(1)", false));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(0, db.ExecuteSQL(L"insert into nowhere values(1)", true));
  ASSERT_EQ(1u, m_messages.size());
  EXPECT_EQ(0, m_messages[0].Find(L"执行SQL语句失败!\n错误描述:"));
  EXPECT_NE(-1, m_messages[0].Find(L"nowhere"));
  m_messages.clear();

  // Table names are identifiers; any other text never reaches the SQL.
  const wchar_t* bad[] = {L"wall; drop table wall", L"wall where 1=1 or name", L"", L"1wall", L"[a]b]"};
  for (const wchar_t* name : bad) {
    EXPECT_EQ(0, db.IsTableExist(name)) << CString(name).ToUtf8();
    EXPECT_EQ(0, db.DelRecord(name, nullptr)) << CString(name).ToUtf8();
  }
  EXPECT_EQ(5u, m_messages.size());
  EXPECT_EQ(0, db.DelRecord(nullptr, nullptr));
  // A bracketed name with a space, and CJK letters with a digit and underscore, count as valid.
  EXPECT_TRUE(CAdoForVc::IsValidTableName(L"[my table]"));
  EXPECT_TRUE(CAdoForVc::IsValidTableName(L"构件_2"));

  CStringArray values;
  EXPECT_EQ(3, db.GetRecordFromDB(L"select name from wall", values, true));
  // Only row 'c' (len 3) matches, leaving two rows; a null condition then removes every row but
  // keeps the table.
  EXPECT_EQ(1, db.DelRecord(L"wall", L"len > 2"));
  EXPECT_EQ(2, db.GetRecordFromDB(L"select name from wall", values, true));
  EXPECT_EQ(1, db.DelRecord(L"wall", nullptr));
  EXPECT_EQ(0, db.GetRecordFromDB(L"select name from wall", values, true));
  EXPECT_EQ(1, db.IsTableExist(L"wall"));
}

TEST_F(AdoForVcTest, QueryResultsAreRowMajorTexts) {
  CAdoForVc db(SqliteString("q.db"));
  ASSERT_EQ(1, db.ExecuteSQL(L"create table comp(name varchar(20), qty real, n integer);"
                             L"insert into comp values('墙  ', 2.5, 1);"
                             L"insert into comp values('柱', null, 2);"
                             L"insert into comp values('梁', 0.125, 3);",
                             true));
  CStringArray values;
  values.Add(L"old");
  // The old "old" element is gone: three rows by two columns fill exactly six slots, row by row.
  ASSERT_EQ(3, db.GetRecordFromDB(L"select name, qty from comp order by n", values, true));
  // The trailing spaces of '墙  ' are cut, and the null qty becomes an empty text.
  const wchar_t* expected[] = {L"墙", L"2.5", L"柱", L"", L"梁", L"0.125"};
  ASSERT_EQ(6, values.GetSize());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CString(expected[i]), values[i]) << i;
  ASSERT_EQ(2, db.GetFieldNames().GetSize());
  EXPECT_EQ(CString(L"qty"), db.GetFieldNames()[1]);
  // These are ADO type codes, 202 for the text column and 5 for the real one.
  EXPECT_EQ(202u, db.GetFieldTypes()[0]);
  EXPECT_EQ(5u, db.GetFieldTypes()[1]);

  // No rows: 0, values as they were, the field names of the query.
  EXPECT_EQ(0, db.GetRecordFromDB(L"select n from comp where n > 9", values, true));
  EXPECT_EQ(6, values.GetSize());
  ASSERT_EQ(1, db.GetFieldNames().GetSize());
  EXPECT_EQ(CString(L"n"), db.GetFieldNames()[0]);
  EXPECT_TRUE(m_messages.empty());

  EXPECT_EQ(0, db.GetRecordFromDB(L"select * from nowhere", values, false));
  EXPECT_TRUE(m_messages.empty());
  // The error code is kept even when no box is shown.
  EXPECT_NE(0, db.GetLastErrorCode());
  EXPECT_EQ(0, db.GetRecordFromDB(L"select * from nowhere", values, true));
  ASSERT_EQ(1u, m_messages.size());
  EXPECT_EQ(0, m_messages[0].Find(L"取数据失败!\n错误描述:"));
  EXPECT_EQ(6, values.GetSize());

  CAdoForVc closed;
  // An object that never connected gives 0.
  EXPECT_EQ(0, closed.GetRecordFromDB(L"select 1", values, true));
}
}  // namespace
