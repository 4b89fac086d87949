/*
 * Checks the kit-pack helpers against tables of inputs and against the files and registry values
 * they touch: the word and enable flag of each download state, the relative-name check, the
 * download folders, how a recorded kit pack's installed state follows the uninstall entries, and
 * the MD5 check before package files are copied into place. The fixture tests run on InstallTest,
 * whose set-up registers a copy of the sample install, so every path the helpers derive lands
 * under root.
 */
#include <gtest/gtest.h>

#include "CatalogUtils.h"
#include "ExternalFileItem.h"
#include "KitPackCfgData.h"
#include "KitPackTestSupport.h"
#include "KitPackUtils.h"
#include "LocalKitPackNode.h"
#include "MenuFileItem.h"

using namespace KitPackTest;

namespace {

// States -1 to 12 each have a word. The values 13 and -2 lie outside that range, and the table
// expects an empty word and the flag 1 for them. The flag is 0 only for the undefined, in-progress
// and already-installed states.
TEST(KitPackStatusWords, WordAndEnableFlagOfEveryState) {
  struct Row {
    int status;
    const wchar_t* word;
    int enabled;
  };
  const Row rows[] = {
      {-1, L"未定义", 0},   {0, L"下载", 1},      {1, L"正在下载", 0}, {2, L"安装", 1},
      {3, L"正在安装", 0},  {4, L"已安装", 0},    {5, L"安装失败", 1}, {6, L"打开", 1},
      {7, L"打开失败", 1},  {8, L"加载", 1},      {9, L"正在加载", 0}, {10, L"加载失败", 1},
      {11, L"重新安装", 1}, {12, L"升级安装", 1}, {13, L"", 1},        {-2, L"", 1},
  };
  for (const Row& row : rows) {
    // The raw ints are cast to the enum so that values with no named member can be passed as well.
    auto status = static_cast<OV::DownloadStatus>(row.status);
    EXPECT_EQ(KitPackUtils::GetDownloadStatusStr(status), row.word) << row.status;
    EXPECT_EQ(KitPackUtils::GetDownloadStatusEnableFlag(status), row.enabled) << row.status;
  }
}

// Only plain file names pass the one-argument form. The form with true also takes sub-folder paths
// with either separator. An empty name, a dot or dot-dot part, a doubled separator, a leading
// separator, a drive prefix or a share path fails both forms. The row a..b.zip shows that two dots
// inside a name are not a dot-dot part.
TEST(KitPackNames, OnlyNamesThatStayInTheirFolderPass) {
  struct Row {
    const wchar_t* name;
    bool bareFile;
    bool relative;
  };
  const Row rows[] = {
      {L"ArchTools.zip", true, true},
      {L"建筑工具包.zip", true, true},
      {L"sys17\\ArchTools.arx", false, true},
      {L"sys/ArchTools.lsp", false, true},
      {L"", false, false},
      {L"..", false, false},
      {L".", false, false},
      {L"sys\\\\a.lsp", false, false},
      {L"..\\evil.zip", false, false},
      {L"sys\\..\\..\\evil.arx", false, false},
      {L"\\etc\\passwd", false, false},
      {L"/etc/passwd", false, false},
      {L"C:\\Windows\\evil.dll", false, false},
      {L"C:evil.dll", false, false},
      {L"\\\\server\\share\\evil.dll", false, false},
      {L"a..b.zip", true, true},
  };
  for (const Row& row : rows) {
    // The name is converted to UTF-8 for the failure message, so the wide text prints readably.
    EXPECT_EQ(CatalogUtils::IsSafeRelativeName(row.name), row.bareFile) << CString(row.name).ToUtf8();
    EXPECT_EQ(CatalogUtils::IsSafeRelativeName(row.name, true), row.relative) << CString(row.name).ToUtf8();
  }
}

// The empty subclass gives these tests their own suite name while keeping the InstallTest set-up.
class KitPackFolderTest : public InstallTest {};

// Types 0, 1 and 2 map to their own sub-folders of Download. Type 5 and -1 have no folder of their
// own and fall back to Download itself. The call must also create the folder on disk, not only
// return its path.
TEST_F(KitPackFolderTest, DownloadFolderOfEachInstallTypeIsMade) {
  struct Row {
    int type;
    const char* folder;
  };
  const Row rows[] = {
      {0, "Download/ACADPlugin"}, {1, "Download/Install"}, {2, "Download/Data"}, {5, "Download"}, {-1, "Download"}};
  for (const Row& row : rows) {
    CString dir = KitPackUtils::GetDownloadDir(static_cast<OV::InstallType>(row.type));
    EXPECT_EQ(dir, WinPath(root / row.folder, true)) << row.type;
    EXPECT_TRUE(fs::is_directory(root / row.folder)) << row.type;
  }
}

// One Install-type kit pack, id 202 with key name KtnRebarCalc and version 1.2, is added to the
// loaded KitPackCfg.xml. Its state is then asked for under each install type and against uninstall
// entries for that key.
TEST_F(KitPackFolderTest, InstalledStateFollowsTheRecordAndTheUninstallEntries) {
  fs::path cfgFile = root / "sys/platform/KitPackCfg.xml";
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(WinPath(cfgFile), error)) << error;
  CLocalKitPackNode installer;
  installer.SetName(L"钢筋计算器");
  installer.SetVersion(L"1.2");
  installer.SetId(202);
  installer.SetInstallType(OV::InstallType_Install);
  installer.SetFreeFlag(static_cast<OV::FreeFlag>(0));
  installer.SetKeyName(L"KtnRebarCalc");
  installer.SetTagItems({CTagItem(L"结构", 1)});
  ASSERT_TRUE(cfg.AddKitPackNode(L"结构", installer));

  auto status = [&](int id, OV::InstallType type) { return KitPackUtils::GetInstalledStatus(id, type, &cfg); };
  // With no uninstall entry, an Install-type pack reads as ready to install whether or not its id
  // is recorded. For the same id, ACADPlugin reads as Load, Data as Open, and type 5 as Undefined.
  EXPECT_EQ(status(202, OV::InstallType_Install), OV::DownloadStatus_Install) << "no uninstall entry";
  EXPECT_EQ(status(999, OV::InstallType_Install), OV::DownloadStatus_Install) << "not recorded";
  EXPECT_EQ(status(202, OV::InstallType_ACADPlugin), OV::DownloadStatus_Load);
  EXPECT_EQ(status(202, OV::InstallType_Data), OV::DownloadStatus_Open);
  EXPECT_EQ(status(202, static_cast<OV::InstallType>(5)), OV::DownloadStatus_Undefined);

  struct Row {
    const wchar_t* installed;
    OV::DownloadStatus expected;
  };
  const Row rows[] = {{L"1.1", OV::DownloadStatus_Upgrade},
                      {L"1.2", OV::DownloadStatus_Reinstall},
                      {L"1.3", OV::DownloadStatus_Reinstall},
                      {L"1.1.9.9", OV::DownloadStatus_Upgrade}};
  for (const Row& row : rows) {
    // The key is written in lower case while the recorded key name is KtnRebarCalc, so the match
    // must ignore case. Each pass writes the same value names again, replacing the version of the
    // pass before.
    WriteUninstallEntry(L"ktnrebarcalc", L"钢筋计算器", row.installed);
    EXPECT_EQ(status(202, OV::InstallType_Install), row.expected) << CString(row.installed).ToUtf8();
    // The node overload must give the same word as the status this node resolves to through cfg.
    EXPECT_EQ(KitPackUtils::GetDownloadStatusStr(installer, &cfg), KitPackUtils::GetDownloadStatusStr(row.expected));
  }

  // A user who may only read the machine's entries sees the same states.
  const fs::path hive = folder / "registry" / "HKLM.hive";
  ASSERT_TRUE(fs::exists(hive));
  const fs::perms mode = fs::status(hive).permissions();
  fs::permissions(hive, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(status(202, OV::InstallType_Install), OV::DownloadStatus_Upgrade) << "read-only uninstall entries";
  fs::permissions(hive, mode);
}

// DownloadExternalFile takes the file named by m_strURL from srcFolder and puts it under External
// at m_strLocalFile. It does so only when the file's digest equals m_strMD5, and GetFileMD5 is
// expected to give 32 characters.
TEST_F(KitPackFolderTest, PackageFilesArePutInPlaceOnlyWhenTheyMatchTheirMD5) {
  folder.Write("unpacked/a.lsp", "(princ)");
  const CString srcFolder = WinPath(folder / "unpacked", true);
  const CString md5 = KitPackUtils::GetFileMD5(WinPath(folder / "unpacked/a.lsp"));
  ASSERT_EQ(md5.GetLength(), 32);

  CExternalFileItem item;
  item.m_strURL = L"a.lsp";
  item.m_strMD5 = md5;
  item.m_nFileType = 0;
  item.m_strLocalFile = L"sys\\a.lsp";
  ASSERT_TRUE(item.DownloadExternalFile(srcFolder, error)) << error;
  EXPECT_EQ(ReadBytes(root / "External/sys/a.lsp"), "(princ)");
  // The source name no longer exists, yet the call succeeds, because the file already in place at
  // the target has the expected digest.
  CExternalFileItem gone = item;
  gone.m_strURL = L"missing.lsp";
  EXPECT_TRUE(gone.DownloadExternalFile(srcFolder, error)) << "the copy in place matches already";

  // A wrong digest fails with a message naming the source file, and nothing is written at the
  // target. With ..\\evil.lsp and a digest that is still wrong, the path message comes instead, so
  // the path is checked before the digest.
  CExternalFileItem bad = item;
  bad.m_strMD5 = L"0123456789abcdef0123456789abcdef";
  bad.m_strLocalFile = L"sys\\b.lsp";
  EXPECT_FALSE(bad.DownloadExternalFile(srcFolder, error));
  EXPECT_STREQ(error, L"扩展程序文件 a.lsp 与其MD5不符。");
  EXPECT_FALSE(fs::exists(root / "External/sys/b.lsp"));
  bad.m_strLocalFile = L"..\\evil.lsp";
  EXPECT_FALSE(bad.DownloadExternalFile(srcFolder, error));
  EXPECT_STREQ(error, L"扩展程序文件的本地路径 ..\\evil.lsp 无效。");

  // Menu files go to sys/platform under m_strXmlFile, which must be a plain file name. At the
  // second call the digest is still wrong, yet the name message is given, so the name is checked
  // first here too.
  CMenuFileItem menu;
  menu.m_strURL = L"a.lsp";
  menu.m_strMD5 = L"0123456789abcdef0123456789abcdef";
  menu.m_strXmlFile = L"Menu_A.xml";
  EXPECT_FALSE(menu.DownloadMenuFile(srcFolder, error));
  EXPECT_STREQ(error, L"菜单文件 a.lsp 与其MD5不符。");
  menu.m_strXmlFile = L"sub\\Menu_A.xml";
  EXPECT_FALSE(menu.DownloadMenuFile(srcFolder, error));
  EXPECT_STREQ(error, L"菜单文件名 sub\\Menu_A.xml 无效。");
  menu.m_strXmlFile = L"Menu_A.xml";
  menu.m_strMD5 = md5;
  ASSERT_TRUE(menu.DownloadMenuFile(srcFolder, error)) << error;
  EXPECT_EQ(ReadBytes(root / "sys/platform/Menu_A.xml"), "(princ)");
}

}  // namespace
