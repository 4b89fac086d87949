/*
 * Tests the ADO connection and recordset objects against SQLite database files. A connection is
 * opened from a provider string, statements run through Execute, and a recordset reads rows and
 * field types back. Each test starts with COM initialised and an empty output folder, both set up
 * by the fixture. One test reruns this test program in a child process to see when the database
 * library is loaded. Another maps a drive letter onto the test folder through an environment
 * variable, and the last counts smart pointer releases made after COM was shut down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <office/AdoRecordset.h>
#include <office/Application.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "TestCommands.h"
#include "TestPaths.h"

namespace {
namespace fs = std::filesystem;

// Fixture: SetUp and TearDown pair CoInitialize with CoUninitialize, so a test that uninitialises
// COM itself must initialise it again before it ends.
class AdoConnectionTest : public ::testing::Test {
 protected:
  // The folder is named after the running test and emptied first, so files left by an earlier run
  // cannot make an open or a create succeed.
  void SetUp() override {
    CoInitialize(nullptr);
    m_dir = fs::path(KTN_BINARY_DIR) / "test-output" / "office" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { CoUninitialize(); }

  // Turns a file name inside the test's folder into the wide string that connection strings are
  // built from.
  std::wstring File(const char* name) const { return CString((m_dir / name).string()).str(); }

  fs::path m_dir;
};

// The database library comes with the first connection, not with the program: checked in a
// process of this program of its own, where no other test has opened one yet.
TEST_F(AdoConnectionTest, DatabaseLibraryIsLoadedWithTheFirstConnection) {
  // With RTLD_NOLOAD, dlopen gives a handle only if the library is already mapped and never loads
  // it. The dlclose drops the reference that this check added.
  auto loaded = [] {
    void* h = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  };
  // Child mode: the parent below sets this variable. This process has opened no connection yet, so
  // the library must still be absent until the first successful SQLite open.
  if (getenv("KTN_ADO_FRESH_PROCESS")) {
    ADODB::_ConnectionPtr cn;
    ASSERT_EQ(S_OK, cn.CreateInstance(L"ADODB.Connection"));
    EXPECT_FALSE(loaded()) << "loaded before any connection";
    // A provider that does not exist fails to open and must not pull the library in.
    EXPECT_THROW(cn->Open(L"Provider=Oracle;Data Source=x", L"", L"", -1), _com_error);
    EXPECT_FALSE(loaded()) << "loaded for a provider that is not there";
    cn->Open((L"Provider=SQLite;Data Source=" + File("first.db")).c_str(), L"", L"", -1);
    EXPECT_TRUE(loaded());
    long affected = -1;
    // Two rows go in through the insert, so affected reads 2; the create adds nothing.
    cn->Execute(L"create table t (n); insert into t values (1), (2)", &affected, 0);
    EXPECT_EQ(2, affected);
    return;
  }
  // readlink does not end the name with a NUL, so the string is built from exactly n bytes, and
  // one byte is held back from the buffer.
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  int status = 0;
  // The filter runs only this test in the child, and stderr is merged into out. A zero exit and "1
  // test" passed show the child branch really ran and passed.
  std::string out = ktntest::RunCommand("KTN_ADO_FRESH_PROCESS=1 '" + std::string(self, size_t(n)) +
                                            "' --gtest_filter=AdoConnectionTest.DatabaseLibraryIsLoadedWithTheFirstConnection 2>&1",
                                        &status);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("[  PASSED  ] 1 test")) << out;
}

TEST_F(AdoConnectionTest, ProvidersAndFiles) {
  ADODB::_ConnectionPtr cn;
  // Only the connection's identifier gives an object here; ADODB.Stream is refused with
  // CO_E_CLASSSTRING.
  ASSERT_EQ(CO_E_CLASSSTRING, cn.CreateInstance(L"ADODB.Stream"));
  ASSERT_EQ(S_OK, cn.CreateInstance(L"ADODB.Connection"));

  // Jet opens existing database files only.
  std::wstring db = File("工程.mdb");
  std::wstring jet = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + L";Persist Security Info=False";
  // The Jet string opens existing files only, so a path where nothing exists yet throws.
  EXPECT_THROW(cn->Open(jet.c_str(), L"", L"", -1), _com_error);
  { std::ofstream(fs::path(CString(db).ToUtf8())) << "Standard Jet DB, not for this provider"; }
  try {
    cn->Open(jet.c_str(), L"", L"", -1);
    FAIL() << "opened a file it cannot read";
  } catch (const _com_error& e) {
    // The description must contain the provider's message for a file that is not a database. The
    // connection stays closed afterwards.
    EXPECT_NE(-1, e.Description().Find(L"无法识别的数据库格式"));
  }
  EXPECT_EQ(ADODB::adStateClosed, cn->GetState());
  EXPECT_THROW(cn->Open(L"Provider=Oracle;Data Source=x", L"", L"", -1), _com_error);

  // The Data Source value may be quoted; the quotes are not part of the file name.
  std::wstring made = L"Provider=SQLite;Data Source=\"" + File("made.db") + L"\"";
  cn->Open(made.c_str(), L"", L"", -1);
  EXPECT_EQ(ADODB::adStateOpen, cn->GetState());
  cn->Execute(L"create table t(a integer); insert into t values(1);", nullptr, ADODB::adExecuteNoRecords);
  cn->Close();
  // Executing on a closed connection throws.
  EXPECT_THROW(cn->Execute(L"select 1", nullptr, ADODB::adExecuteNoRecords), _com_error);
  // Closing twice is an error too, with a fixed code, description and source.
  try {
    cn->Close();
    ADD_FAILURE() << "a closed connection was closed again";
  } catch (const _com_error& e) {
    EXPECT_EQ(DISP_E_EXCEPTION, e.Error());
    EXPECT_EQ(CString(L"对象关闭时，不允许操作。"), e.Description());
    EXPECT_EQ(CString(L"Microsoft OLE DB Provider"), e.Source());
  }

  // The file made through SQLite is a database the Jet string opens.
  std::wstring again = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File("made.db") + L";";
  // The Jet provider string accepts the file SQLite made, with or without the trailing semicolon.
  cn->Open(again.c_str(), L"", L"", -1);
  long affected = 0;
  cn->Execute(L"update t set a = 2", &affected, ADODB::adExecuteNoRecords);
  EXPECT_EQ(1, affected);
  // Only the rows the statements change count; a query or a definition after
  // a change adds nothing.
  cn->Execute(
      L"insert into t values(3); insert into t select a from t; select * from t; create table u(b);"
      L"update t set a = a where 0",
      &affected, ADODB::adExecuteNoRecords);
  // Worked count: the insert adds 1 row, so t holds 2. The insert-select copies both rows, adding
  // 2. The select, the create and the update matching no row add 0, so 1 + 2 = 3.
  EXPECT_EQ(3, affected);
}

TEST_F(AdoConnectionTest, RecordsetReadsRowsAndFields) {
  ADODB::_ConnectionPtr cn;
  cn.CreateInstance(L"ADODB.Connection");
  cn->Open((L"Provider=SQLite;Data Source=" + File("rs.db")).c_str(), L"", L"", -1);
  cn->Execute(
      L"create table wall(name text, len real, n integer, note varchar(20));"
      L"insert into wall values('墙1', 2.5, 3, null);"
      L"insert into wall values('墙2', 0.1, -4, 'x  ');",
      nullptr, ADODB::adExecuteNoRecords);

  ADODB::_RecordsetPtr rs;
  ASSERT_EQ(S_OK, rs.CreateInstance(L"ADODB.Recordset"));
  // Field types follow the declared column types: text and varchar map to adVarWChar, real maps to
  // adDouble, integer maps to adInteger. The computed n * 2 column is adInteger as well.
  rs->Open(L"select name, len, n, note, n * 2 as twice from wall order by name", cn, ADODB::adOpenForwardOnly,
           ADODB::adLockReadOnly, ADODB::adCmdText);
  ASSERT_EQ(5, rs->GetFieldCount());
  EXPECT_EQ(CString(L"name"), rs->GetField(0).name);
  EXPECT_EQ(ADODB::adVarWChar, rs->GetField(0).type);
  EXPECT_EQ(ADODB::adDouble, rs->GetField(1).type);
  EXPECT_EQ(ADODB::adInteger, rs->GetField(2).type);
  EXPECT_EQ(ADODB::adVarWChar, rs->GetField(3).type);
  EXPECT_EQ(ADODB::adInteger, rs->GetField(4).type);
  EXPECT_FALSE(rs->GetBOF());
  // adGetRowsRest reads every remaining row. Each row is a vector of variants indexed by field, in
  // select order.
  auto rows = rs->GetRows(ADODB::adGetRowsRest);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(CString(L"墙1"), CString(rows[0][0]));
  // A SQL null stays VT_NULL; the check below shows it converts to an empty string.
  EXPECT_EQ(VT_NULL, rows[0][3].vt);
  EXPECT_EQ(VT_I4, rows[0][2].vt);
  EXPECT_EQ(CString(L"2.5"), CString(rows[0][1]));
  EXPECT_EQ(CString(L""), CString(rows[0][3]));
  // Reals convert to their short text, "0.1" and not a long decimal. The second row's twice column
  // is -4 * 2 = -8.
  EXPECT_EQ(CString(L"0.1"), CString(rows[1][1]));
  EXPECT_EQ(CString(L"-8"), CString(rows[1][4]));
  EXPECT_TRUE(rs->GetadoEOF());
  // After the rows are read the recordset sits at EOF, and reading more throws.
  EXPECT_THROW(rs->GetRows(), _com_error);
  rs->Close();

  // 0, 1 and 1 are adOpenForwardOnly, adLockReadOnly and adCmdText, as spelled out in the first
  // Open.
  rs->Open(L"select * from wall where 0", cn, 0, 1, 1);
  try {
    rs->Open(L"select 1", cn, 0, 1, 1);
    ADD_FAILURE() << "an open recordset was opened again";
  } catch (const _com_error& e) {
    EXPECT_EQ(CString(L"对象打开时，不允许操作。"), e.Description());
    EXPECT_EQ(CString(L"Microsoft OLE DB Provider"), e.Source());
  }
  // A query with no rows gives BOF and EOF both true, yet it still reports the table's 4 fields.
  EXPECT_TRUE(rs->GetBOF());
  EXPECT_TRUE(rs->GetadoEOF());
  EXPECT_EQ(4, rs->GetFieldCount());
  rs->Close();
  EXPECT_THROW(rs->Open(L"select * from nowhere", cn, 0, 1, 1), _com_error);
}

// The suite names files with drive letters and backslashes; the database and
// the workbook land where every other file call of the stand-in puts them.
TEST_F(AdoConnectionTest, DrivePathsMapLikeEveryFileCall) {
  // Sets KTN_DRIVE_Q to the test folder for this test's span and removes it at scope exit. Paths
  // on Q: then resolve under m_dir.
  struct DriveQ {
    explicit DriveQ(const fs::path& root) { ::setenv("KTN_DRIVE_Q", root.c_str(), 1); }
    ~DriveQ() { ::unsetenv("KTN_DRIVE_Q"); }
  } drive(m_dir);
  // The folder named in the Q: path must exist first; the open creates the database file, not its
  // folders.
  fs::create_directories(m_dir / "工程");
  ADODB::_ConnectionPtr cn;
  cn.CreateInstance(L"ADODB.Connection");
  cn->Open(L"Provider=SQLite;Data Source=Q:\\工程\\量.db", L"", L"", -1);
  cn->Execute(L"create table t(a integer)", nullptr, ADODB::adExecuteNoRecords);
  cn->Close();
  EXPECT_TRUE(fs::is_regular_file(m_dir / "工程" / "量.db"));
  cn->Open(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Q:\\工程\\量.db;", L"", L"", -1);
  EXPECT_EQ(ADODB::adStateOpen, cn->GetState());
  cn->Close();

  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::Workbooks books = app.get_Workbooks();
  Excel::_Workbook book = books.Add();
  book.get_ActiveSheet().get_Cells().get_Item(1, 1).put_Value2(L"墙");
  // The workbook save takes the same drive mapping as the database file.
  book.SaveAs(L"Q:\\工程\\表.xlsx");
  book.Close();
  EXPECT_TRUE(fs::is_regular_file(m_dir / "工程" / "表.xlsx"));
  Excel::_Workbook opened = books.Open(L"Q:\\工程\\表.xlsx");
  EXPECT_EQ(CString(L"墙"), opened.get_ActiveSheet().get_Cells().get_Item(1, 1).get_Text());
  // Another spelling of the same file names the open workbook.
  opened.get_ActiveSheet().get_Cells().get_Item(1, 1).put_Value2(L"柱");
  // A lower-case drive, forward slashes and a doubled slash name the same file. Open returns the
  // workbook already open, so the count stays 1 and its unsaved edit is visible.
  Excel::_Workbook again = books.Open(L"q:/工程//表.xlsx");
  EXPECT_EQ(1, books.get_Count());
  EXPECT_EQ(CString(L"柱"), again.get_ActiveSheet().get_Cells().get_Item(1, 1).get_Text());
  // Saving a new workbook over the path of one that is open throws.
  EXPECT_THROW(books.Add().SaveAs(L"q:\\工程\\表.xlsx"), _com_error);
  app.Quit();
}

// A smart pointer shares its object with its copies; a reference taken under
// COM and released after the thread's last CoUninitialize is counted as the
// caller's fault, one taken without COM is not.
TEST_F(AdoConnectionTest, SmartPointerReleasesAreCountedAgainstCom) {
  // Clears the late-release counter so that earlier tests do not count.
  office::ComApartment::ResetDiagnostics();
  ADODB::_ConnectionPtr empty;
  try {
    // Calling through an empty smart pointer throws E_POINTER rather than dereferencing null.
    empty->GetState();
    ADD_FAILURE() << "an empty pointer was called through";
  } catch (const _com_error& e) {
    EXPECT_EQ(E_POINTER, e.Error());
  }
  EXPECT_TRUE(empty == nullptr);
  EXPECT_EQ(nullptr, empty.GetInterfacePtr());

  ADODB::_ConnectionPtr cn;
  ASSERT_EQ(S_OK, cn.CreateInstance(L"ADODB.Connection"));
  ADODB::_ConnectionPtr copy = cn;
  EXPECT_EQ(cn.GetInterfacePtr(), copy.GetInterfacePtr());
  // Release on the copy empties only the copy; cn still holds the shared object.
  copy.Release();
  EXPECT_TRUE(copy == nullptr);
  EXPECT_TRUE(bool(cn));
  EXPECT_EQ(0, office::ComApartment::LateReleases());

  // Ends COM for this thread early; every release from here on happens without COM.
  CoUninitialize();
  // This object was made without CreateInstance, so its release is not counted.
  ADODB::_ConnectionPtr withoutCom(std::make_shared<ADODB::_Connection>());
  withoutCom.Release();
  EXPECT_EQ(0, office::ComApartment::LateReleases());
  cn.Release();
  EXPECT_EQ(1, office::ComApartment::LateReleases());
  // The second Release finds cn empty and adds nothing to the count.
  cn.Release();  // nothing left to release
  EXPECT_EQ(1, office::ComApartment::LateReleases());
  // COM is initialised again so TearDown's CoUninitialize stays balanced, and the counter is reset
  // for later tests.
  CoInitialize(nullptr);
  office::ComApartment::ResetDiagnostics();
}
}  // namespace
