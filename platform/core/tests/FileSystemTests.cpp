/*
 * Checks the Windows file calls against the fresh folder that TestFolder maps drive C: and the UNC
 * root into. The tests cover path mapping, wildcard listing, attributes and read-only refusals,
 * directory, copy and move errors with their last-error codes, CFile open causes, path splitting,
 * text files in several encodings, temporary names, range locks and nameless files named only when
 * complete. Each test prepares its files with the fixture's POSIX helpers and checks them through
 * the Windows calls, or the other way round.
 */
#include "TestFolder.h"

#include <win/CodePage.h>
#include <win/Stat.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <vector>

namespace {

// Lists every name the find calls yield for a pattern, empty when the first call fails so the
// caller can still read GetLastError; on success it also checks that the walk ended with
// ERROR_NO_MORE_FILES and that the handle closed.
std::vector<std::wstring> Find(LPCWSTR pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(fd.cFileName);
  while (FindNextFileW(h, &fd));
  EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
  EXPECT_TRUE(FindClose(h));
  return names;
}

}  // namespace

using FileSystem = TestFolder;

TEST_F(FileSystem, DriveAndUncTextsMapIntoTheirRoots) {
  // Backslashes become slashes and C: maps to the c folder under root.
  EXPECT_EQ(OnC("a/b.txt"), ktn::paths::Native(L"C:\\a\\b.txt"));
  // The drive letter may be lower case, forward slashes are accepted and a doubled separator
  // collapses to one.
  EXPECT_EQ(OnC("a/b"), ktn::paths::Native(L"c:/a\\\\b"));
  // The drive root maps to the folder itself, without a trailing slash.
  EXPECT_EQ(root + "/c", ktn::paths::Native(L"C:\\"));
  EXPECT_EQ(root + "/unc/srv/share/x", ktn::paths::Native(L"\\\\srv\\share\\x"));
  // A path already absolute on this system is kept, only its backslashes turned into slashes.
  EXPECT_EQ("/tmp/x/y", ktn::paths::Native(L"/tmp/x\\y"));
  // A relative path stays relative, not placed under any root.
  EXPECT_EQ("rel/p", ktn::paths::Native(L"rel\\p"));
}

TEST_F(FileSystem, FindListsSortedWithWindowsWildcards) {
  MakeDir(OnC("d"));
  MakeDir(OnC("d/Sub.dwg"));
  Write(OnC("d/b.DWG"), "x");
  Write(OnC("d/a.dwg"), "x");
  Write(OnC("d/noext"), "x");
  Write(OnC("d/c.dwgx"), "x");
  // The full listing includes . and .., folders as well as files, sorted without regard to case,
  // so Sub.dwg comes after noext.
  EXPECT_EQ((std::vector<std::wstring>{L".", L"..", L"a.dwg", L"b.DWG", L"c.dwgx", L"noext", L"Sub.dwg"}),
            Find(L"C:\\d\\*"));
  // The extension matches without regard to case and matches the folder too, but c.dwgx is not
  // taken for .dwg.
  EXPECT_EQ((std::vector<std::wstring>{L"a.dwg", L"b.DWG", L"Sub.dwg"}), Find(L"C:\\d\\*.dwg"));
  // A pattern ending in a dot matches names with no extension, and . and .. as well.
  EXPECT_EQ((std::vector<std::wstring>{L".", L"..", L"noext"}), Find(L"C:\\d\\*."));
  // The .* part also matches a name that has no dot.
  EXPECT_EQ((std::vector<std::wstring>{L"noext"}), Find(L"C:\\d\\no*.*"));
  // ? stands for exactly one character, so c.dwgx and Sub.dwg are left out.
  EXPECT_EQ((std::vector<std::wstring>{L"a.dwg", L"b.DWG"}), Find(L"C:\\d\\?.dwg"));
  // Without wildcards the entry itself is found; a trailing separator finds nothing.
  EXPECT_EQ((std::vector<std::wstring>{L"d"}), Find(L"C:\\d"));
  EXPECT_TRUE(Find(L"C:\\d\\").empty());
  // A folder that exists but holds no match gives ERROR_FILE_NOT_FOUND; a missing folder gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_TRUE(Find(L"C:\\d\\*.none").empty());
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  EXPECT_TRUE(Find(L"C:\\missing\\*").empty());
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(FileSystem, AttributesFolderArchiveAndReadOnly) {
  MakeDir(OnC("d"));
  Write(OnC("f.txt"), "x");
  // A folder reports only the directory bit, a plain file only the archive bit.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesW(L"C:\\d"));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesW(L"C:\\f.txt"));
  ASSERT_TRUE(SetFileAttributesW(L"C:\\f.txt", FILE_ATTRIBUTE_READONLY));
  // Setting read-only adds to archive instead of replacing it.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY), GetFileAttributesW(L"C:\\f.txt"));
  // A read-only file refuses deleting and overwriting, whoever runs the test.
  EXPECT_FALSE(DeleteFileW(L"C:\\f.txt"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  CFile file;
  CFileException error;
  // An open for writing fails with accessDenied as its cause.
  EXPECT_FALSE(file.Open(L"C:\\f.txt", CFile::modeWrite, &error));
  EXPECT_EQ(CFileException::accessDenied, error.m_cause);
  struct _stat status;
  ASSERT_EQ(0, _wstat(L"C:\\f.txt", &status));
  // The mode is a regular file with read permission only, and st_size is the single byte written.
  EXPECT_EQ(_S_IFREG | _S_IREAD, status.st_mode);
  EXPECT_EQ(1, status.st_size);
  // _wstat on a missing file returns -1.
  EXPECT_EQ(-1, _wstat(L"C:\\none", &status));
  // FILE_ATTRIBUTE_NORMAL clears read-only, so the delete can go through.
  ASSERT_TRUE(SetFileAttributesW(L"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(L"C:\\f.txt"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"C:\\f.txt"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
  // A missing parent folder gives ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"C:\\no\\f.txt"));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(FileSystem, DirectoryAndCopyMoveRefusals) {
  EXPECT_TRUE(CreateDirectoryW(L"C:\\d", nullptr));
  // A second create of the same folder fails with ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CreateDirectoryW(L"C:\\d", nullptr));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  // Only the last folder of a path is created; a missing parent fails the call.
  EXPECT_FALSE(CreateDirectoryW(L"C:\\x\\y", nullptr));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  Write(OnC("d/a.txt"), "one");
  Write(OnC("b.txt"), "two");
  // A folder that still holds a file is not removed.
  EXPECT_FALSE(RemoveDirectoryW(L"C:\\d"));
  EXPECT_EQ(ERROR_DIR_NOT_EMPTY, GetLastError());
  // TRUE asks to fail if the target exists, and the refused copy leaves the target's content as it
  // was.
  EXPECT_FALSE(CopyFileW(L"C:\\d\\a.txt", L"C:\\b.txt", TRUE));
  EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
  EXPECT_EQ("two", Read(OnC("b.txt")));
  EXPECT_TRUE(CopyFileW(L"C:\\d\\a.txt", L"C:\\b.txt", FALSE));
  EXPECT_EQ("one", Read(OnC("b.txt")));
  // MoveFileW never replaces a target; MoveFileExW with MOVEFILE_REPLACE_EXISTING does, and the
  // source is gone afterwards.
  EXPECT_FALSE(MoveFileW(L"C:\\d\\a.txt", L"C:\\b.txt"));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_TRUE(MoveFileExW(L"C:\\d\\a.txt", L"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists(OnC("d/a.txt")));
  // The move took a.txt out, so the folder is empty and removal succeeds.
  EXPECT_TRUE(RemoveDirectoryW(L"C:\\d"));
}

TEST_F(FileSystem, InvalidNamesAndOpenCauses) {
  MakeDir(OnC("d"));
  // Each path must fail a read open with its CFileException cause: a missing file in an existing
  // folder is fileNotFound, a missing folder or a name holding <, ? or : is badPath, and a folder
  // is accessDenied.
  struct Case {
    const wchar_t* path;
    int cause;
  } cases[] = {
      {L"C:\\d\\missing.txt", CFileException::fileNotFound},
      {L"C:\\nofolder\\x.txt", CFileException::badPath},
      {L"C:\\d\\a<b.txt", CFileException::badPath},
      {L"C:\\d\\a?.txt", CFileException::badPath},
      {L"C:\\d\\a:b", CFileException::badPath},
      {L"C:\\d", CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    CFile file;
    CFileException error;
    // The path goes into failure messages so the failing case can be told.
    EXPECT_FALSE(file.Open(c.path, CFile::modeRead, &error)) << CString(c.path).ToUtf8();
    EXPECT_EQ(c.cause, error.m_cause) << CString(c.path).ToUtf8();
  }
  CFile created;
  EXPECT_TRUE(created.Open(L"C:\\d\\new.bin", CFile::modeCreate | CFile::modeWrite));
  created.Write("abc", 3);
  created.Close();
  EXPECT_EQ("abc", Read(OnC("d/new.bin")));
  // Folders whose owner may not write take no new files.
  chmod(OnC("d").c_str(), 0555);
  CFile refused;
  CFileException error;
  EXPECT_FALSE(refused.Open(L"C:\\d\\other.bin", CFile::modeCreate | CFile::modeWrite, &error));
  EXPECT_EQ(CFileException::accessDenied, error.m_cause);
}

TEST_F(FileSystem, SplitPathAndFileSpec) {
  struct Case {
    const wchar_t* path;
    const wchar_t *drive, *dir, *fname, *ext;
  } cases[] = {
      {L"D:\\a\\b.c.dwg", L"D:", L"\\a\\", L"b.c", L".dwg"},
      {L"a.tar.gz", L"", L"", L"a.tar", L".gz"},
      {L"\\\\srv\\share\\x", L"", L"\\\\srv\\share\\", L"x", L""},
      {L"/tmp/y/", L"", L"/tmp/y/", L"", L""},
      {L"C:name", L"C:", L"", L"name", L""},
  };
  for (const Case& c : cases) {
    wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _wsplitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(c.drive, drive);
    EXPECT_STREQ(c.dir, dir);
    EXPECT_STREQ(c.fname, fname);
    EXPECT_STREQ(c.ext, ext);
  }
  EXPECT_TRUE(PathIsFileSpecW(L"new.txt"));
  EXPECT_FALSE(PathIsFileSpecW(L"a\\b.txt"));
  EXPECT_FALSE(PathIsFileSpecW(L"a/b.txt"));
  EXPECT_FALSE(PathIsFileSpecW(L"c:b.txt"));
}

TEST_F(FileSystem, StdioFileWritesGbkWithCrLfAndReadsEveryEncoding) {
  {
    CStdioFile out;
    ASSERT_TRUE(out.Open(L"C:\\t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    out.WriteString(L"墙体\n第二行\n");
    out.Close();
  }
  // Text mode turns each \n into \r\n and writes the ANSI code page's bytes.
  EXPECT_EQ("\xC7\xBD\xCC\xE5\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n", Read(OnC("t.txt")));
  const std::string utf16("\xFF\xFE\x99\x58\x0D\x00\x0A\x00\x62\x00", 10);  // "墙\r\nb" in UTF-16
  struct Case {
    std::string bytes;
    std::vector<std::wstring> lines;
  } cases[] = {
      {"\xC7\xBD\xCC\xE5\r\n\xB5\xDA\xB6\xFE\xD0\xD0\r\n", {L"墙体", L"第二行"}},
      {"\xEF\xBB\xBF\xE5\xA2\x99\xE4\xBD\x93\nx", {L"墙体", L"x"}},
      {"\xE5\xA2\x99\xE4\xBD\x93\r\n", {L"墙体"}},
      {utf16, {L"墙", L"b"}},
      // A first line longer than the look-ahead that decides the encoding.
      {std::string(70000, 'a') + "\r\n\xC7\xBD\xCC\xE5\r\n", {std::wstring(70000, L'a'), L"墙体"}},
  };
  // Each case rewrites r.txt and reads it line by line; \n and \r\n endings are dropped, and a
  // last line without an ending still counts.
  for (const Case& c : cases) {
    Write(OnC("r.txt"), c.bytes);
    CStdioFile in;
    ASSERT_TRUE(in.Open(L"C:\\r.txt", CFile::modeRead | CFile::typeText));
    std::vector<std::wstring> lines;
    CString line;
    while (in.ReadString(line)) lines.push_back(line.str());
    EXPECT_EQ(c.lines, lines);
  }
}

TEST_F(FileSystem, TempFileNamesAreNewFiles) {
  wchar_t a[MAX_PATH], b[MAX_PATH];
  // A unique number of 0 makes the call choose the number and create the file, so two calls give
  // two different files that already exist.
  ASSERT_NE(0u, GetTempFileNameW(L"C:\\", L"ktnx", 0, a));
  ASSERT_NE(0u, GetTempFileNameW(L"C:\\", L"ktnx", 0, b));
  EXPECT_STRNE(a, b);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(a));
  // The name is the folder followed by only the first three letters of the prefix.
  EXPECT_EQ(0, wcsncmp(a, L"C:\\ktn", 6));
  wchar_t temp[MAX_PATH];
  // GetTempPathW returns the length written, and the path ends with a separator, here a slash.
  DWORD n = GetTempPathW(MAX_PATH, temp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(L'/', temp[n - 1]);
}

// A locked file refuses a second lock from another open of it (in this process or another)
// until it is unlocked or closed.
TEST_F(FileSystem, LockRangeExcludesOtherOpensUntilUnlocked) {
  MakeDir(OnC("d"));
  CFile first, second;
  ASSERT_TRUE(first.Open(L"C:\\d\\list.lock", CFile::modeCreate | CFile::modeReadWrite));
  // modeNoTruncate keeps the file the first open created; the second open is a separate handle to
  // lock against.
  ASSERT_TRUE(second.Open(L"C:\\d\\list.lock", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
  // Locks one byte at offset 0.
  first.LockRange(0, 1);
  LONG refused = 0;
  // A refused lock throws a CFileException pointer; its OS error is kept before the exception is
  // deleted.
  try {
    second.LockRange(0, 1);
  } catch (CFileException* e) {
    refused = e->m_lOsError;
    e->Delete();
  }
  EXPECT_EQ(ERROR_LOCK_VIOLATION, refused);
  first.UnlockRange(0, 1);
  // Once the first open unlocks, the other one can take the lock.
  EXPECT_NO_THROW(second.LockRange(0, 1));
  second.Close();
  EXPECT_NO_THROW(first.LockRange(0, 1)) << "closing gives the lock up";
}

// A nameless file takes its name only once whole: a new one appears then, one there (a
// read-only file, a link, never followed) is replaced, a folder stays; dropped unnamed,
// nothing of it is left; a leftover beside the target goes.
TEST_F(FileSystem, NamelessFilesAreNamedOnlyWhole) {
  const std::string folder = OnC("nameless");
  MakeDir(folder);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  // The folder's names without . and .., as UTF-8, sorted as Find returns them.
  auto entries = [&] {
    std::vector<std::wstring> names = Find(CodePage::FromUtf8(folder + "/*").c_str());
    std::vector<std::string> out;
    for (const auto& n : names)
      if (n != L"." && n != L"..") out.push_back(CodePage::ToUtf8(n));
    return out;
  };
  const std::string outside = OnC("outside.txt");
  Write(outside, "outside");
  Write(folder + "/old.txt", "old");
  ::chmod((folder + "/old.txt").c_str(), 0444);
  // A link at the target must itself be replaced, never written through to outside.
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "/link.txt").c_str()), 0);
  // A link at the leftover name must go without outside being touched either.
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "/new.txt.part").c_str()), 0);
  MakeDir(folder + "/dir");
  struct Case {
    const char* name;
    bool named;
  };
  // Each case opens a new nameless file, writes five bytes and names it at the target with
  // target.part as the leftover name; only the folder case refuses.
  for (const Case& c : {Case{"new.txt", true}, Case{"old.txt", true}, Case{"link.txt", true}, Case{"dir", false}}) {
    SCOPED_TRACE(c.name);
    std::FILE* f = ktn::OpenNamelessFile(folder);
    ASSERT_NE(f, nullptr) << "this system makes nameless files";
    ASSERT_EQ(std::fwrite("whole", 1, 5, f), 5u);
    const std::string target = folder + "/" + c.name;
    EXPECT_EQ(ktn::NameNamelessFile(f, target, target + ".part"), c.named);
    EXPECT_EQ(std::fclose(f), 0);
    if (c.named) EXPECT_EQ(slurp(target), "whole");
    struct stat st {};
    // lstat does not follow links, so a replaced link shows as a plain file, and the folder still
    // shows as a folder.
    EXPECT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(S_ISDIR(st.st_mode), !c.named);
  }
  // Neither link was followed: outside keeps its text.
  EXPECT_EQ(slurp(outside), "outside");
  // Dropped before it is named: nothing is left of it.
  std::FILE* dropped = ktn::OpenNamelessFile(folder);
  ASSERT_NE(dropped, nullptr);
  std::fputs("half", dropped);
  std::fclose(dropped);
  // Only the four named entries remain: no .part leftover and nothing of the dropped file.
  EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "link.txt", "new.txt", "old.txt"}));
  // No folder to stand in: no file.
  EXPECT_EQ(ktn::OpenNamelessFile(folder + "/missing"), nullptr);
}
