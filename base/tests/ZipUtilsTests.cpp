/*
 * Checks ZipUtils' packing and unpacking against archives it writes and archives MakeArchive
 * writes entry by entry with raw names, flags and methods. Every test works in a fresh scratch
 * folder made by the fixture. Corrupted stored payloads, duplicate names, unsafe names, symbolic
 * links and leftover ".ktnpart" files probe how extraction fails: which entries are listed, what
 * stays on disk and which error code is returned.
 */
#include "ZipUtils.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using ktntest::ReadAll;
using ktntest::WriteAll;

CString Wide(const fs::path& path) { return CString(path.string()); }

// An archive written entry by entry with raw names, as other tools write them.
struct RawEntry {
  std::string name;  // the bytes stored
  std::string data;
  // Sets bit 11 (0x800) of the general-purpose flags, which marks the stored name as UTF-8.
  bool utf8 = false;
  // data then holds the link target.
  bool link = false;  // a Unix symbolic link
  // Method 0, no compression, so the payload appears literally in the archive and a test can find
  // and corrupt it.
  bool stored = false;
};

void MakeArchive(const fs::path& path, const std::vector<RawEntry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const RawEntry& e : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mday = 1;
    uLong madeBy = 20;
    // Host 3 (Unix) goes in the high byte of madeBy, and the upper 16 bits of the external
    // attributes carry the symlink mode 0120777.
    if (e.link) {
      madeBy = (3 << 8) | 20;
      info.external_fa = static_cast<uLong>(0120777) << 16;
    }
    // A failing ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, e.utf8 ? 0x800 : 0, 0),
              ZIP_OK);
    // Nothing is written for empty data, as for folder entries ending in "/".
    if (!e.data.empty()) zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

class ZipUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Anything left by an earlier run is removed, so every test starts empty.
    m_dir = ktntest::ScratchPath("ktn-zip");
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    for (auto& p : fs::recursive_directory_iterator(m_dir))
      fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(m_dir);
  }
  fs::path m_dir;
};

TEST_F(ZipUtilsTest, RoundTripWithChineseNames) {
  fs::path src = m_dir / "源";
  std::string big(300000, '\0');
  // A non-repeating byte pattern, so the compressed data is not trivial.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7) ^ (i >> 5));
  WriteAll(src / "说明.txt", "安装说明\r\n");
  WriteAll(src / "子目录" / "数据.bin", big);
  fs::create_directories(src / "空目录");
  fs::path out = m_dir / "输出";
  // The source ends in two backslashes and the output folder does not exist yet; both are
  // accepted.
  EXPECT_EQ(ZipUtils::CompressFilesToZip(Wide(src) + L"\\\\", L"包.zip", Wide(out)), 0u);
  fs::path archive = out / "包.zip";
  ASSERT_TRUE(fs::exists(archive));
  // Names are stored with '/' and in UTF-8.
  std::string raw = ReadAll(archive);
  EXPECT_NE(raw.find("子目录/数据.bin"), std::string::npos);
  EXPECT_EQ(raw.find("子目录\\"), std::string::npos);

  CStringArray names;
  fs::path unpacked = m_dir / "解压";
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(unpacked)), 0u);
  std::set<std::wstring> listed;
  for (int i = 0; i < names.GetSize(); ++i) listed.insert(names[i].GetString());
  // Folder entries are listed with a trailing "/", the empty folder included.
  EXPECT_EQ(listed, (std::set<std::wstring>{L"说明.txt", L"子目录/", L"子目录/数据.bin", L"空目录/"}));
  EXPECT_EQ(ReadAll(unpacked / "说明.txt"), "安装说明\r\n");
  EXPECT_EQ(ReadAll(unpacked / "子目录" / "数据.bin"), big);
  EXPECT_TRUE(fs::is_directory(unpacked / "空目录"));
}

TEST_F(ZipUtilsTest, DefaultFoldersAndTheArchiveItself) {
  fs::path src = m_dir / "pack";
  WriteAll(src / "a.txt", "a");
  // No target folder: the archive goes into the source folder, but not into itself.
  EXPECT_EQ(ZipUtils::CompressFilesToZip(Wide(src), L"self.zip", L""), 0u);
  CStringArray names;
  names.Add(L"stale");
  fs::path copy = m_dir / "elsewhere" / "self.zip";
  fs::create_directories(copy.parent_path());
  fs::copy_file(src / "self.zip", copy);
  // No target folder: unpacked beside the archive.
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(copy), names, L""), 0u);
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_EQ(names[0], CString(L"a.txt"));
  EXPECT_EQ(ReadAll(copy.parent_path() / "a.txt"), "a");

  // A missing file or a non-archive returns non-zero and leaves names empty.
  EXPECT_NE(ZipUtils::ExtractZipToDir(Wide(m_dir / "none.zip"), names, L""), 0u);
  EXPECT_EQ(names.GetSize(), 0);
  WriteAll(m_dir / "junk.zip", "not an archive");
  EXPECT_NE(ZipUtils::ExtractZipToDir(Wide(m_dir / "junk.zip"), names, L""), 0u);
  EXPECT_EQ(names.GetSize(), 0);
}

// A target folder relative to the current one (one level or more, with or without a trailing
// separator), and an archive named without a folder, unpack below the current folder.
TEST_F(ZipUtilsTest, RelativeTargetsUnpackBelowTheCurrentFolder) {
  MakeArchive(m_dir / "tiny.zip", {{"a.txt", "a"}, {"子目录/b.txt", "b", true}});
  const fs::path was = fs::current_path();
  // Only EXPECT checks run before the old folder is restored, so it is restored even when a case
  // fails.
  fs::current_path(m_dir);
  struct Case {
    const wchar_t* target;
    const char* folder;  // where the entries land, below m_dir
  } cases[] = {
      {L"relout", "relout"},       {L"relout2\\", "relout2"}, {L"rel/out", "rel/out"},
      {L"one\\two", "one/two"},     {L".\\dot", "dot"},          {L"输出", "输出"},
      {L"", "."},
  };
  for (const Case& c : cases) {
    CStringArray names;
    EXPECT_EQ(ZipUtils::ExtractZipToDir(L"tiny.zip", names, c.target), 0u) << c.folder;
    EXPECT_EQ(names.GetSize(), 2) << c.folder;
    EXPECT_EQ(ReadAll(m_dir / c.folder / "a.txt"), "a") << c.folder;
    EXPECT_EQ(ReadAll(m_dir / c.folder / "子目录" / "b.txt"), "b") << c.folder;
  }
  fs::current_path(was);
}

// Each file entry carries the file's last change in local time; a folder entry
// carries the time of packing.
TEST_F(ZipUtilsTest, EntriesCarryTheFilesLocalTime) {
  fs::path src = m_dir / "dated";
  WriteAll(src / "old.txt", "old");
  fs::create_directories(src / "sub");
  const std::time_t when = 1262349296;  // 2010-01-01 12:34:56 UTC
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (src / "old.txt").c_str(), times, 0), 0);
  std::tm expected{};
  // The expected fields come from the same instant in local time, so the check holds in any time
  // zone.
  localtime_r(&when, &expected);
  ASSERT_EQ(ZipUtils::CompressFilesToZip(Wide(src), L"dated.zip", Wide(m_dir)), 0u);

  unzFile zip = unzOpen64((m_dir / "dated.zip").string().c_str());
  ASSERT_NE(zip, nullptr);
  ASSERT_EQ(unzLocateFile(zip, "old.txt", 0), UNZ_OK);
  unz_file_info64 info{};
  ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
  // minizip keeps the full year in tm_year and a zero-based month, as struct tm does.
  EXPECT_EQ(info.tmu_date.tm_year, static_cast<uInt>(expected.tm_year + 1900));
  EXPECT_EQ(info.tmu_date.tm_mon, static_cast<uInt>(expected.tm_mon));
  EXPECT_EQ(info.tmu_date.tm_mday, static_cast<uInt>(expected.tm_mday));
  EXPECT_EQ(info.tmu_date.tm_hour, static_cast<uInt>(expected.tm_hour));
  EXPECT_EQ(info.tmu_date.tm_min, static_cast<uInt>(expected.tm_min));
  EXPECT_EQ(info.tmu_date.tm_sec, static_cast<uInt>(expected.tm_sec));
  ASSERT_EQ(unzLocateFile(zip, "sub/", 0), UNZ_OK);
  ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // A folder entry carries the packing time, so only a range is checked.
  EXPECT_GE(info.tmu_date.tm_year, 2020u);
  EXPECT_LE(info.tmu_date.tm_year, static_cast<uInt>(now.wYear));
  unzClose(zip);
}

// Read-only files already there are replaced; an entry that fails is a failure
// even though a file of its name exists, and that file stays as it was.
TEST_F(ZipUtilsTest, ExistingFilesAndFailedEntries) {
  fs::path archive = m_dir / "update.zip";
  MakeArchive(archive, {{"bin/tool.arx", "new tool"}, {"readme.txt", "PAYLOAD-TO-BREAK", false, false, true}});
  fs::path target = m_dir / "install";
  WriteAll(target / "bin" / "tool.arx", "old tool");
  ::chmod((target / "bin" / "tool.arx").c_str(), 0444);
  CStringArray names;
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), 0u);
  EXPECT_EQ(names.GetSize(), 2);
  EXPECT_EQ(ReadAll(target / "bin" / "tool.arx"), "new tool");

  // Break the stored bytes of the second entry: its CRC no longer matches.
  std::string raw = ReadAll(archive);
  size_t at = raw.find("PAYLOAD-TO-BREAK");
  ASSERT_NE(at, std::string::npos);
  raw[at] = 'X';
  WriteAll(archive, raw);
  WriteAll(target / "readme.txt", "kept");
  DWORD rc = ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target));
  EXPECT_NE(rc, 0u);
  EXPECT_EQ(names.GetSize(), 1);
  EXPECT_EQ(ReadAll(target / "readme.txt"), "kept");
  // The failed entry left no ".ktnpart" file beside its target, and the old readme stays.
  EXPECT_FALSE(fs::exists(target / "readme.txt.ktnpart"));
}

// In folders the unpacking makes itself, entries are written under their own names: an entry
// that breaks leaves nothing of itself, and an entry named twice ends as the later one.
TEST_F(ZipUtilsTest, EntriesInFoldersTheUnpackingMakes) {
  fs::path archive = m_dir / "fresh.zip";
  MakeArchive(archive, {{"a/one.txt", "first"},
                        {"a/one.txt", "second"},
                        {"a/b/ok.txt", "ok"},
                        {"a/b/broken.txt", "PAYLOAD-TO-BREAK", false, false, true},
                        {"a/after.txt", "never"}});
  std::string raw = ReadAll(archive);
  size_t at = raw.find("PAYLOAD-TO-BREAK");
  ASSERT_NE(at, std::string::npos);
  raw[at] = 'X';
  WriteAll(archive, raw);
  for (const char* where : {"new", "new/deeper"}) {
    fs::path target = m_dir / where;
    CStringArray names;
    // Extraction stops at the broken entry with UNZ_CRCERROR, so after.txt is never written.
    EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), static_cast<DWORD>(UNZ_CRCERROR))
        << where;
    // The duplicate name is listed twice, with ok.txt, giving 3.
    EXPECT_EQ(names.GetSize(), 3) << where;
    EXPECT_EQ(ReadAll(target / "a" / "one.txt"), "second") << where;
    EXPECT_EQ(ReadAll(target / "a" / "b" / "ok.txt"), "ok") << where;
    EXPECT_FALSE(fs::exists(target / "a" / "b" / "broken.txt")) << where;
    EXPECT_FALSE(fs::exists(target / "a" / "after.txt")) << where;
    // Only ok.txt is in a/b: the broken entry left nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(target / "a" / "b"), fs::directory_iterator()), 1) << where;
  }
}

TEST_F(ZipUtilsTest, RefusesEntriesLeavingTheTargetFolder) {
  // Parent references with either separator, absolute and UNC paths, a drive letter, and a
  // symbolic link. Each sits between two plain entries.
  const std::vector<RawEntry> evil = {
      {"../evil.txt", "x"},          {"sub/../../evil.txt", "x"},          {"..\\evil.txt", "x"},
      {"/tmp/evil.txt", "x"},        {"\\\\server\\share\\evil.txt", "x"}, {"C:/evil.txt", "x"},
      {"link", "/etc", false, true},
  };
  for (const RawEntry& e : evil) {
    fs::path archive = m_dir / "evil.zip";
    MakeArchive(archive, {{"ok.txt", "fine"}, e, {"after.txt", "never"}});
    // The target is two levels down, so "../evil.txt" would land in t/evil.txt, which is checked
    // below.
    fs::path target = m_dir / "t" / "inner";
    fs::remove_all(m_dir / "t");
    CStringArray names;
    EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), ZipUtils::ZIP_ERROR_UNSAFE_ENTRY)
        << e.name;
    // The entry before the unsafe one is unpacked and listed; the one after is never reached.
    ASSERT_EQ(names.GetSize(), 1) << e.name;
    EXPECT_EQ(names[0], CString(L"ok.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "t" / "evil.txt")) << e.name;
    EXPECT_FALSE(fs::exists(target / "after.txt")) << e.name;
    EXPECT_FALSE(fs::is_symlink(target / "link")) << e.name;
  }
}

TEST_F(ZipUtilsTest, NamesWithoutTheUtf8FlagAreGbk) {
  fs::path archive = m_dir / "gbk.zip";
  // "中文\目录.txt" in GBK, with a backslash as older tools wrote it.
  const std::string gbkName = "\xD6\xD0\xCE\xC4\\\xC4\xBF\xC2\xBC.txt";
  MakeArchive(archive, {{gbkName, "gbk"}, {"utf8/名称.txt", "utf8", true}});
  CStringArray names;
  fs::path target = m_dir / "out";
  // A name without the UTF-8 flag is read as GBK, and its backslash becomes "/"; names are listed
  // in archive order.
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), 0u);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[0], CString(L"中文/目录.txt"));
  EXPECT_EQ(names[1], CString(L"utf8/名称.txt"));
  EXPECT_EQ(ReadAll(target / "中文" / "目录.txt"), "gbk");
  EXPECT_EQ(ReadAll(target / "utf8" / "名称.txt"), "utf8");
}

// Entries of one folder make it once; a file standing where an entry needs a
// folder fails that entry, and names the file system refuses fail too.
TEST_F(ZipUtilsTest, FoldersMadeOnceAndEntriesThatCannotBeWritten) {
  fs::path archive = m_dir / "many.zip";
  std::vector<RawEntry> entries;
  for (int i = 0; i < 30; ++i)
    entries.push_back({"d" + std::to_string(i % 3) + "/sub/f" + std::to_string(i) + ".txt", std::to_string(i)});
  entries.push_back({"d1/", ""});
  entries.push_back({"d1/sub/deeper/last.txt", "last"});
  MakeArchive(archive, entries);
  fs::path target = m_dir / "many";
  CStringArray names;
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), 0u);
  EXPECT_EQ(names.GetSize(), 32);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(ReadAll(target / ("d" + std::to_string(i % 3)) / "sub" / ("f" + std::to_string(i) + ".txt")),
              std::to_string(i));
  EXPECT_EQ(ReadAll(target / "d1" / "sub" / "deeper" / "last.txt"), "last");

  const std::vector<std::vector<RawEntry>> failing = {
      {{"x", "a file"}, {"x/y.txt", "needs x as a folder"}},
      {{"ok/", ""}, {"ok/a|b.txt", "a name the file system refuses"}},
      {{"ok/a.txt", "x"}, {"ok/a.txt/", ""}},
  };
  for (const auto& list : failing) {
    fs::remove_all(target);
    MakeArchive(archive, list);
    EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), ZipUtils::ZIP_ERROR_CANNOT_WRITE)
        << list.back().name;
    // names is reset on each call and holds only the first entry.
    EXPECT_EQ(names.GetSize(), 1) << list.back().name;
  }
}

// What an earlier run left beside a target is replaced, and a link left there
// is never followed.
TEST_F(ZipUtilsTest, LeftoversBesideTheTargetAreNeverFollowed) {
  fs::path archive = m_dir / "left.zip";
  MakeArchive(archive, {{"a.txt", "new a"}, {"b.txt", "new b"}});
  fs::path target = m_dir / "left";
  fs::path outside = m_dir / "outside.txt";
  WriteAll(outside, "outside");
  fs::create_directories(target);
  // A link named like the temporary file points outside the target, and a read-only stale
  // temporary sits beside b.txt.
  fs::create_symlink(outside, target / "a.txt.ktnpart");
  WriteAll(target / "b.txt.ktnpart", "stale");
  ::chmod((target / "b.txt.ktnpart").c_str(), 0444);
  CStringArray names;
  EXPECT_EQ(ZipUtils::ExtractZipToDir(Wide(archive), names, Wide(target)), 0u);
  // The file outside is unchanged and both leftover names are gone, so the link was replaced, not
  // written through.
  EXPECT_EQ(ReadAll(outside), "outside");
  EXPECT_EQ(ReadAll(target / "a.txt"), "new a");
  EXPECT_EQ(ReadAll(target / "b.txt"), "new b");
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "a.txt.ktnpart")));
  EXPECT_FALSE(fs::exists(target / "b.txt.ktnpart"));
}

}  // namespace
