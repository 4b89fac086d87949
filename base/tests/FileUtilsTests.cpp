/*
 * Checks FileUtils against a temporary folder from the TestFolder fixture, which stands in for
 * drive C: (OnC gives the real path for a path under C:). The tests cover existence checks, making
 * nested folders, splitting paths, listing, deleting (also to the trash), copying, renaming,
 * read-only handling and file name checks. Where the shell would show a message box, scoped
 * responders answer it and count or check it.
 */
#include "FileUtils.h"

#include "TestFolder.h"
#include "MessageBoxExpectations.h"
#include "TestPaths.h"

#include <vector>

namespace {

// Copies a CStringArray into a vector so a whole listing can be compared in one assertion.
std::vector<std::wstring> Names(const CStringArray& arr) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i].str());
  return out;
}

}  // namespace

using Folders = TestFolder;

TEST_F(Folders, ExistenceOfFilesFoldersAndDrives) {
  MakeDir(OnC("empty"));
  Write(OnC("f.txt"), "x");
  // Empty and null paths both count as missing.
  EXPECT_FALSE(FileUtils::IsExist(_T("")));
  EXPECT_FALSE(FileUtils::IsExist(nullptr));
  EXPECT_TRUE(FileUtils::IsExist(_T("C:\\empty")));
  EXPECT_TRUE(FileUtils::IsExist(_T("C:\\empty\\")));
  EXPECT_TRUE(FileUtils::IsExist(_T("C:\\f.txt")));
  // A drive root and a folder with or without its trailing backslash all count as existing.
  EXPECT_TRUE(FileUtils::IsExist(_T("C:\\")));
  EXPECT_FALSE(FileUtils::IsExist(_T("C:\\missing")));
}

TEST_F(Folders, MakingFolderPathsLevelByLevel) {
  // These folders stand for the UNC share \\srv\share, so the UNC cases can reach an existing
  // share.
  MakeDir(root + "/unc");
  MakeDir(root + "/unc/srv");
  MakeDir(root + "/unc/srv/share");
  Write(OnC("file"), "x");
  struct Case {
    const wchar_t* path;
    bool result;
  } cases[] = {
      {L"C:\\", false},           {L"C:\\x\\y", true}, {L"C:\\file\\y", false},
      {L"\\\\srv\\share", false}, {L"\\\\srv", false}, {L"\\\\srv\\share\\a\\", true},
      {L"C:/slash/ok/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, FileUtils::MkMDir(c.path)) << CString(c.path).ToUtf8();
  EXPECT_TRUE(Exists(OnC("x/y")));
  EXPECT_TRUE(Exists(root + "/unc/srv/share/a"));
  EXPECT_TRUE(Exists(OnC("slash/ok")));
  // Only the last level of a UNC path is made: the share must exist.
  EXPECT_FALSE(FileUtils::MkMDir(_T("\\\\other\\share\\a")));
}

TEST(PathParts, SplitIntoNameTitleExtensionAndFolder) {
  struct Case {
    const wchar_t *path, *name, *title, *ext, *folder;
  } cases[] = {
      {L"D:\\a\\b.c.dwg", L"b.c.dwg", L"b.c", L"dwg", L"D:\\a\\"},
      {L"a.tar.gz", L"a.tar.gz", L"a.tar", L"gz", L""},
      {L"C:\\dir\\noext", L"noext", L"noext", L"", L"C:\\dir\\"},
      {L"\\\\srv\\share\\图纸.dwg", L"图纸.dwg", L"图纸", L"dwg", L"\\\\srv\\share\\"},
      {L"/tmp/x.txt", L"x.txt", L"x", L"txt", L"/tmp/"},
      {L"", L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CString(c.name), FileUtils::GetFileName(c.path));
    EXPECT_EQ(CString(c.title), FileUtils::GetFileTitle(c.path));
    EXPECT_EQ(CString(c.ext), FileUtils::GetFileExt(c.path));
    EXPECT_EQ(CString(c.folder), FileUtils::GetFilePath(c.path));
  }
  EXPECT_EQ(CString(), FileUtils::GetFileName(nullptr));
  // Longer than a path may be: refused.
  CString longPath = _T("C:\\") + CString(L'a', 300) + _T(".txt");
  // A path past the length limit gives an empty extension even though it has a dot.
  EXPECT_EQ(CString(), FileUtils::GetFileExt(longPath));
}

TEST_F(Folders, ListingFilesAndFolders) {
  MakeDir(OnC("lib"));
  MakeDir(OnC("lib/门窗.dwg"));
  MakeDir(OnC("lib/Plain"));
  Write(OnC("lib/b.DWG"), "x");
  Write(OnC("lib/a.dwg"), "x");
  Write(OnC("lib/a.sld"), "x");
  CStringArray names;
  // The "stale" entry checks that listing replaces the array's contents rather than appending.
  names.Add(_T("stale"));
  // The extension filter ignores case, so "b.DWG" matches. A folder whose name ends in .dwg is not
  // a file. With true, names keep their extension.
  EXPECT_EQ(2, FileUtils::GetPathFiles(_T("C:\\lib\\"), names, _T("*"), _T(".dwg"), true));
  EXPECT_EQ((std::vector<std::wstring>{L"a.dwg", L"b.DWG"}), Names(names));
  // With false, extensions are cut, so a.dwg and a.sld both list as "a".
  EXPECT_EQ(3, FileUtils::GetPathFiles(_T("C:\\lib"), names, _T("*"), _T("*"), false));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"a", L"b"}), Names(names));
  // Folders are filtered by extension too, and listed without it.
  EXPECT_EQ(1, FileUtils::GetPathDirs(_T("C:\\lib"), names, _T("*"), _T("dwg"), false));
  EXPECT_EQ(std::vector<std::wstring>{L"门窗"}, Names(names));
  EXPECT_EQ(1, FileUtils::GetPathDirs(_T("C:\\lib"), names, _T("*"), _T(""), false));
  EXPECT_EQ(std::vector<std::wstring>{L"Plain"}, Names(names));
  // A missing folder gives 0 and an emptied array.
  EXPECT_EQ(0, FileUtils::GetPathFiles(_T("C:\\nothing"), names, _T("*"), _T("*"), true));
  EXPECT_EQ(0, names.GetSize());
}

TEST_F(Folders, DeletingTreesAndToTheTrash) {
  MakeDir(OnC("t"));
  MakeDir(OnC("t/sub"));
  Write(OnC("t/sub/x.txt"), "x");
  Write(OnC("t/a.bak"), "x");
  Write(OnC("t/b.bak"), "x");
  {
    // A missing folder is nothing to delete: no shell, no box.
    ktn::ScopedMessageBoxResponder none([](const ktn::MessageBoxRequest&) -> int {
      ADD_FAILURE();
      return IDOK;
    });
    // The responder fails the test if any box appears.
    EXPECT_TRUE(FileUtils::DeleteTree(_T("C:\\missing\\")));
  }
  EXPECT_TRUE(FileUtils::DeleteFiles(_T("C:\\t\\*.bak")));
  EXPECT_FALSE(Exists(OnC("t/a.bak")));
  // With true, the folder moves to the trash, whose layout under data/Trash keeps files and a
  // .trashinfo record.
  EXPECT_TRUE(FileUtils::DeleteTree(_T("C:\\t\\sub\\"), true));
  EXPECT_FALSE(Exists(OnC("t/sub")));
  EXPECT_EQ("x", Read(root + "/data/Trash/files/sub/x.txt"));
  EXPECT_TRUE(Exists(root + "/data/Trash/info/sub.trashinfo"));
  EXPECT_TRUE(FileUtils::DelTree(_T("C:\\t")));
  EXPECT_FALSE(Exists(OnC("t")));
  {
    // Deleting what is not there fails; the shell reports it in a box.
    int boxes = 0;
    ktn::ScopedMessageBoxResponder count([&](const ktn::MessageBoxRequest&) {
      ++boxes;
      return IDOK;
    });
    EXPECT_FALSE(FileUtils::DeleteFiles(_T("C:\\gone.txt")));
    EXPECT_EQ(1, boxes);
  }
  // An over-long path fails without the test needing a responder for it.
  EXPECT_FALSE(FileUtils::DeleteFiles((_T("C:\\") + CString(L'a', 300)).GetString()));
}

TEST_F(Folders, CopyingTreesListsAndSingleFiles) {
  MakeDir(OnC("src"));
  MakeDir(OnC("src/sub"));
  Write(OnC("src/a.txt"), "a");
  Write(OnC("src/b.txt"), "b");
  Write(OnC("src/sub/c.txt"), "c");
  // CopyTree places the source folder itself inside the target, so files land under dst/src.
  EXPECT_TRUE(FileUtils::CopyTree(_T("C:\\src\\"), _T("C:\\dst")));
  EXPECT_EQ("c", Read(OnC("dst/src/sub/c.txt")));
  EXPECT_EQ("a", Read(OnC("dst/src/a.txt")));

  CStringArray files, newNames;
  files.Add(_T("a.txt"));
  files.Add(_T("b.txt"));
  newNames.Add(_T("甲.txt"));
  OV::CopyFilesStruct cfs;
  cfs.strSrcFolder = _T("C:\\src");
  cfs.strDestFolder = _T("C:\\listed");
  cfs.pFileNames = &files;
  cfs.pNewNames = &newNames;
  // New names pair with listed files by index: a.txt becomes 甲.txt, and b.txt has no new name so
  // it keeps its own. The subfolder is still copied because copying is recursive by default.
  EXPECT_TRUE(FileUtils::CopyFiles(cfs));
  EXPECT_EQ("a", Read(OnC("listed/src/甲.txt")));
  EXPECT_EQ("b", Read(OnC("listed/src/b.txt")));
  EXPECT_EQ("c", Read(OnC("listed/src/sub/c.txt")));

  cfs.strDestFolder = _T("C:\\flat");
  cfs.pFileNames = nullptr;
  cfs.pNewNames = nullptr;
  cfs.bRecursive = false;
  EXPECT_TRUE(FileUtils::CopyFiles(cfs));
  EXPECT_TRUE(Exists(OnC("flat/src/a.txt")));
  EXPECT_FALSE(Exists(OnC("flat/src/sub")));

  // With no list and no destination set, the call still succeeds.
  OV::CopyFilesStruct empty;
  empty.strSrcFolder = _T("C:\\src");
  EXPECT_TRUE(FileUtils::CopyFiles(empty));

  // A missing listed file fails the call, the others are still copied.
  files.Add(_T("missing.txt"));
  cfs.pFileNames = &files;
  cfs.strDestFolder = _T("C:\\partial");
  EXPECT_FALSE(FileUtils::CopyFiles(cfs));
  EXPECT_TRUE(Exists(OnC("partial/src/a.txt")));

  // Missing target folders along the path are made.
  EXPECT_TRUE(FileUtils::CopyFile(_T("C:\\src\\a.txt"), _T("C:\\one\\two\\a2.txt")));
  EXPECT_EQ("a", Read(OnC("one/two/a2.txt")));
  // With true, the existing target is replaced.
  EXPECT_TRUE(FileUtils::CopyFileW(_T("C:\\src\\b.txt"), _T("C:\\one\\two\\a2.txt"), true));
  EXPECT_EQ("b", Read(OnC("one/two/a2.txt")));
}

TEST_F(Folders, CopyWithoutOverwriteAsksTheUser) {
  MakeDir(OnC("src"));
  Write(OnC("src/a.txt"), "new");
  MakeDir(OnC("dst"));
  MakeDir(OnC("dst/src"));
  Write(OnC("dst/src/a.txt"), "old");
  std::vector<CString> asked;
  ktn::ScopedMessageBoxResponder no([&](const ktn::MessageBoxRequest& r) {
    asked.push_back(r.caption);
    return IDNO;
  });
  // With overwrite off, the clash asks once; answering IDNO keeps the old file while the call
  // still succeeds.
  EXPECT_TRUE(FileUtils::CopyTree(_T("C:\\src"), _T("C:\\dst"), false));
  EXPECT_EQ("old", Read(OnC("dst/src/a.txt")));
  EXPECT_EQ(std::vector<CString>{CString(L"确认文件替换")}, asked);
}

TEST_F(Folders, RenamingReadOnlyAndFileNames) {
  MakeDir(OnC("d"));
  Write(OnC("d/f.txt"), "x");
  EXPECT_TRUE(FileUtils::RenameTree(_T("C:\\d"), _T("C:\\e")));
  EXPECT_TRUE(Exists(OnC("e/f.txt")));
  {
    // the shell tells the user why the rename failed
    ktntest::ScopedMessageBoxExpectation missing(L"无法重命名“C:\\missing”");
    EXPECT_FALSE(FileUtils::RenameTree(_T("C:\\missing"), _T("C:\\x")));
    EXPECT_EQ(1, missing.Count());
  }

  chmod(OnC("e/f.txt").c_str(), 0444);
  EXPECT_TRUE(FileUtils::RemoveReadOnlyAttribute(_T("C:\\e\\f.txt")));
  // Clearing read-only leaves only the archive attribute.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributes(_T("C:\\e\\f.txt")));
  EXPECT_FALSE(FileUtils::RemoveReadOnlyAttribute(_T("C:\\e\\none.txt")));

  EXPECT_FALSE(FileUtils::IsDirReadOnly(_T("C:\\e\\")));
  // Checking the folder left no file of this name behind in it.
  EXPECT_FALSE(Exists(OnC("e/~!@#$%^&.$$$")));
  chmod(OnC("e").c_str(), 0555);
  EXPECT_TRUE(FileUtils::IsDirReadOnly(_T("C:\\e\\")));

  Write(OnC("exists.txt"), "x");
  struct Case {
    const wchar_t* name;
    bool valid;
  } cases[] = {{L"new.txt", true},  {L"exists.txt", true}, {L"墙体.txt", true},  {L"a\\b.txt", false},
               {L"a<b.txt", false}, {L"a|b", false},       {L"what?.txt", false}};
  for (const Case& c : cases) EXPECT_EQ(c.valid, FileUtils::IsValidFileName(c.name)) << CString(c.name).ToUtf8();
}

TEST(ModulePath, FolderOfTheLoadedLibrary) {
  CString folder = FileUtils::GetModuleFilePath(GetModuleHandle(_T("Basekit.dll")));
  // The folder of the loaded library ends in a separator.
  EXPECT_EQ(CString((std::string(KTN_BINARY_DIR) + "/bin/").c_str()), folder);
}
