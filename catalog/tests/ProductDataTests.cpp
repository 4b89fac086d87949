/*
 * Tests the product data read from the product's uninstall entry and the install-folder layout
 * that CatalogUtils builds on it. It also covers the External and Temp folders made on first
 * request, the NULL-word and relative-name rules, and CInstallInfoReader. That reader lists
 * uninstall entries that have a display name, finds them by key or display name, and compares
 * dotted version strings number by number. The registry cases use RegistryTest and write their
 * entries before anything reads them.
 */
#include <gtest/gtest.h>

#include "AppExternalFileItem.h"
#include "CatalogTestFolder.h"
#include "CatalogUtils.h"
#include "InstallInfoReader.h"
#include "ProductData.h"

#include <win/Registry.h>

using namespace CatalogTest;

namespace {

class ProductDataTest : public RegistryTest {};

TEST_F(ProductDataTest, ReadsTheUninstallEntry) {
  CProductData data;
  // Before any entry exists, Init fails and the root is empty. GetSysDir still gives the bare
  // relative part sys\\, because it joins the empty root with that part.
  EXPECT_FALSE(data.Init()) << "no entry yet";
  EXPECT_EQ(data.GetRootDir(), L"");
  EXPECT_EQ(CatalogUtils::GetSysDir(), L"sys\\");

  WriteProductEntry({{L"ProductName", L"Kestran Benchset"},
                     {L"DisplayPath", L"D:\\Kestran\\"},
                     {L"DisplayVersion", L"2.1"},
                     {L"BuildVersion", L"305"},
                     {L"ReleaseDate", L"2026-11-01"},
                     {L"InstallDate", L"20261201"},
                     {L"Publisher", L"凯斯特"},
                     {L"URLInfoAbout", L"http://127.0.0.1/"}});
  ASSERT_TRUE(data.Init());
  EXPECT_EQ(data.GetSoftName(), L"Kestran Benchset");
  EXPECT_EQ(data.GetMainVersion(), L"2.1");
  // The full version is DisplayVersion and BuildVersion joined with a dot: 2.1 and 305 give
  // 2.1.305.
  EXPECT_EQ(data.GetFullVersion(), L"2.1.305");
  EXPECT_EQ(data.GetRootDir(), L"D:\\Kestran\\");
  EXPECT_EQ(data.GetReleaseDate(), L"2026-11-01");
  EXPECT_EQ(data.GetInstallDate(), L"20261201");
  EXPECT_EQ(data.GetPublisher(), L"凯斯特");
  EXPECT_EQ(data.GetURL(), L"http://127.0.0.1/");

  // Each CatalogUtils getter is called through a function pointer and compared with its expected
  // text. No CProductData is passed to these getters, yet they give the same root, names and
  // versions that Init read. Every path is built from DisplayPath, then sys, then sys\\platform.
  struct {
    CString (*fn)();
    const wchar_t* path;
  } layout[] = {{CatalogUtils::GetRootDir, L"D:\\Kestran\\"},
                {CatalogUtils::GetSysDir, L"D:\\Kestran\\sys\\"},
                {CatalogUtils::GetPlatformDir, L"D:\\Kestran\\sys\\platform\\"},
                {CatalogUtils::GetProductRegFileName, L"D:\\Kestran\\sys\\ProductReg.ini"},
                {CatalogUtils::GetCompInfoFileName, L"D:\\Kestran\\sys\\CompInfo.xml"},
                {CatalogUtils::GetTopToolbarFileName, L"D:\\Kestran\\sys\\platform\\TopToolbar.xml"},
                {CatalogUtils::GetSpecialtyInfoFileName, L"D:\\Kestran\\sys\\platform\\SpecialtyInfo.xml"},
                {CatalogUtils::GetKitPackCfgFileName, L"D:\\Kestran\\sys\\platform\\KitPackCfg.xml"},
                {CatalogUtils::GetSoftName, L"Kestran Benchset"},
                {CatalogUtils::GetMainVersion, L"2.1"},
                {CatalogUtils::GetFullVersion, L"2.1.305"}};
  for (auto& l : layout) EXPECT_EQ(l.fn(), CString(l.path));
}

TEST_F(ProductDataTest, MissingValuesAndRootsWithoutBackslash) {
  WriteProductEntry({{L"DisplayPath", WinPath(folder.Dir() / "root")}});
  CProductData data;
  ASSERT_TRUE(data.Init());
  // Only DisplayPath is written, so both version parts are empty and the full version is the dot
  // alone. The missing product name reads as empty.
  EXPECT_EQ(data.GetFullVersion(), L".");
  EXPECT_EQ(data.GetSoftName(), L"");
  EXPECT_EQ(CatalogUtils::GetSysDir(), WinPath(folder.Dir() / "root") + L"sys\\") << "nothing adds the separator";
}

TEST_F(ProductDataTest, ExternalFoldersAreMadeOnDemand) {
  // InstallSample registers the sample copy. External and Temp do not exist until a getter asks
  // for them, and a second call gives the same path.
  fs::path root = InstallSample();
  EXPECT_FALSE(fs::exists(root / "External"));
  const CString first = CatalogUtils::GetExternalSysXDir();
  EXPECT_EQ(first, WinPath(root / "External/sys17", true));
  EXPECT_TRUE(fs::is_directory(root / "External/sys17"));
  EXPECT_EQ(CatalogUtils::GetExternalSysXDir(), first);
  EXPECT_EQ(CatalogUtils::GetExternalSysDir(), WinPath(root / "External/sys", true));
  EXPECT_EQ(CatalogUtils::GetTempDir(), WinPath(root / "Temp", true));
  EXPECT_TRUE(fs::is_directory(root / "Temp"));

  // SetLocalFileName sorts files by extension, ignoring case. A .lsp file goes under External/sys,
  // while .arx and .dll files go under External/sys17, and a sub-folder part is kept. An unknown
  // extension such as .fas, a dot-dot climb, a drive path, a leading backslash or an empty name
  // leaves GetLocalFile empty.
  struct {
    const wchar_t* local;
    CString path;
  } files[] = {{L"Tools.LSP", WinPath(root / "External/sys", true) + L"Tools.LSP"},
               {L"Tools.arx", WinPath(root / "External/sys17", true) + L"Tools.arx"},
               {L"Tools.DLL", WinPath(root / "External/sys17", true) + L"Tools.DLL"},
               {L"lib\\Tools.dll", WinPath(root / "External/sys17", true) + L"lib\\Tools.dll"},
               {L"Tools.fas", L""},
               {L"..\\..\\Tools.arx", L""},
               {L"C:\\Windows\\Tools.dll", L""},
               {L"\\Tools.lsp", L""},
               {L"", L""}};
  for (auto& f : files) {
    CAppExternalFileItem item;
    item.SetLocalFileName(f.local);
    EXPECT_EQ(item.GetLocalFile(), f.path) << f.local;
  }
}

// ProcessNullString empties the text only when the whole text is the word NULL, in any letter
// case. A longer word or a leading space leaves the text untouched.
TEST(CatalogUtilsNames, NullWordAndSafeNames) {
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } nulls[] = {{L"NULL", L""}, {L"null", L""}, {L"NuLl", L""}, {L"NULLS", L"NULLS"}, {L"", L""}, {L" NULL", L" NULL"}};
  for (auto& n : nulls) {
    CString text = n.in;
    CatalogUtils::ProcessNullString(text);
    EXPECT_EQ(text, CString(n.out)) << n.in;
  }
  // These rows follow the kit-pack table and add two more cases. A trailing separator and a
  // character such as | also fail both forms.
  struct {
    const wchar_t* name;
    bool plain, nested;
  } names[] = {{L"a.png", true, true},        {L"图标.ico", true, true},      {L"sub\\a.png", false, true},
               {L"sub/a.png", false, true},   {L"..\\a.png", false, false},   {L"a\\..\\b", false, false},
               {L".", false, false},          {L"C:a.png", false, false},     {L"C:\\a.png", false, false},
               {L"\\\\srv\\a", false, false}, {L"/etc/passwd", false, false}, {L"a\\", false, false},
               {L"", false, false},           {L"a|b", false, false}};
  for (auto& n : names) {
    EXPECT_EQ(CatalogUtils::IsSafeRelativeName(n.name), n.plain) << n.name;
    EXPECT_EQ(CatalogUtils::IsSafeRelativeName(n.name, true), n.nested) << n.name;
  }
}

// WriteEntry creates a key under the machine's Uninstall key and writes each pair as a string
// value. An ASSERT failure inside returns from this helper only, not from the calling test.
class InstallInfoTest : public RegistryTest {
 protected:
  static void WriteEntry(const wchar_t* key, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    CString path = CString(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + key;
    ASSERT_TRUE(reg.CreateKey(path));
    for (auto& v : values) ASSERT_TRUE(reg.WriteString(v.first, v.second));
  }
};

TEST_F(InstallInfoTest, ListsProgramsWithADisplayName) {
  CInstallInfoReader reader;
  // Init fails when the Uninstall key is missing altogether.
  EXPECT_FALSE(reader.Init(nullptr)) << "no uninstall key at all";

  WriteEntry(L"Viewer", {{L"DisplayName", L"看图王"},
                         {L"DisplayVersion", L"1.1.9"},
                         {L"Publisher", L"P"},
                         {L"InstallLocation", L"C:\\Viewer\\"},
                         {L"UninstallString", L"C:\\Viewer\\uninst.exe"}});
  // NoName has no DisplayName, so it is left out: three keys give two items. The later IsItemExist
  // calls show that key lookup ignores case.
  WriteEntry(L"NoName", {{L"DisplayVersion", L"1.0"}});
  WriteEntry(L"Old", {{L"DisplayName", L"Old"}, {L"DisplayVersion", L"3.0"}});
  ASSERT_TRUE(reader.Init(nullptr));
  EXPECT_EQ(reader.GetItems().size(), 2u);
  EXPECT_FALSE(reader.IsItemExist(L"NoName"));
  EXPECT_TRUE(reader.IsItemExist(L"VIEWER"));

  CInstallInfoItem item;
  // The lookup by display name fills the item with the key name and the other values of that
  // entry.
  ASSERT_TRUE(reader.GetItemByDisplayName(L"看图王", item));
  EXPECT_EQ(item.GetKeyName(), L"Viewer");
  EXPECT_EQ(item.GetInstallLocation(), L"C:\\Viewer\\");
  EXPECT_EQ(item.GetUninstallString(), L"C:\\Viewer\\uninst.exe");
  EXPECT_TRUE(item.IsValid());

  struct {
    const wchar_t* key;
    const wchar_t* version;
    bool newer;
  } cases[] = {{L"Viewer", L"1.2.0.0", true}, {L"viewer", L"1.1.9", false}, {L"Viewer", L"1.1.10", true},
               {L"Old", L"2.5", false},       {L"Old", L"3.0.0.1", true},   {L"Missing", L"9.9", false}};
  for (auto& c : cases) EXPECT_EQ(reader.IsNeedUpdate(c.key, c.version), c.newer) << c.key << " " << c.version;

  // Constructing with true reads the entries at once, so no Init call is needed.
  CInstallInfoReader now(true);
  EXPECT_EQ(now.GetItems().size(), 2u);
}

// The raw API sets exact lengths, with each byte count including the terminating null. A value of
// 259 characters is read whole. A value of 260 characters reads as empty, not cut short.
TEST_F(InstallInfoTest, ValuesLongerThanTheBufferReadEmpty) {
  WriteEntry(L"Long", {{L"DisplayName", L"Long"}});
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Long", 0,
                          KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  const CString fits(L'a', 259), tooLong(L'b', 260);
  RegSetValueExW(key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(fits.GetString()),
                 static_cast<DWORD>((fits.GetLength() + 1) * sizeof(WCHAR)));
  RegSetValueExW(key, L"Publisher", 0, REG_SZ, reinterpret_cast<const BYTE*>(tooLong.GetString()),
                 static_cast<DWORD>((tooLong.GetLength() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  CInstallInfoReader reader(true);
  CInstallInfoItem item;
  ASSERT_TRUE(reader.GetItemByKeyName(L"long", item));
  EXPECT_EQ(item.GetInstallLocation(), fits);
  EXPECT_EQ(item.GetPublisher(), L"");
}

// GetVerNumberInfo reads at most four dot-separated numbers from the left and ignores any further
// parts. An empty or non-numeric part reads as 0, and any missing part is 0. It returns true for
// every case here.
TEST(InstallInfoVersions, FourNumbersFromTheLeft) {
  struct {
    const wchar_t* text;
    int n[4];
  } cases[] = {{L"1.2.3.4.5", {1, 2, 3, 4}},
               {L"1.10", {1, 10, 0, 0}},
               {L"", {0, 0, 0, 0}},
               {L"a.2", {0, 2, 0, 0}},
               {L"1..3", {1, 0, 3, 0}}};
  for (auto& c : cases) {
    CInstallInfoReader::tagVERSIONNUMBER v;
    EXPECT_TRUE(CInstallInfoReader::GetVerNumberInfo(c.text, v));
    EXPECT_EQ(v.nNum1, c.n[0]) << c.text;
    EXPECT_EQ(v.nNum2, c.n[1]) << c.text;
    EXPECT_EQ(v.nNum3, c.n[2]) << c.text;
    EXPECT_EQ(v.nNum4, c.n[3]) << c.text;
  }
}

}  // namespace
