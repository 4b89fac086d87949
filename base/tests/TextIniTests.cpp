/*
 * Drives FileUtils' GBK text and ini helpers on files in a TestFolder, where OnC names the real
 * location of a path the helpers see on C:. The readers and writers are checked for empty lines,
 * comments, line-length limits, failure codes and message boxes, and the writer for whole-file
 * replacement. The ini helpers are checked for section and key order, key lookup into arrays or a
 * map, and writes that either succeed or leave the file as it was.
 */
#include "FileUtils.h"

#include "TestFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::wstring> Names(const CStringArray& arr) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i].str());
  return out;
}

// Entries starting with "." are skipped, which drops "." and "..", so the count is the number of
// real files.
int EntriesIn(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

}  // namespace

using TextFiles = TestFolder;

TEST_F(TextFiles, ReadersKeepOrDropEmptyLines) {
  Write(OnC("a.txt"), "a\r\n\r\nb\n");
  CStringArray lines;
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray(_T("C:\\a.txt"), lines));
  // The first reader drops empty lines. Both readers accept CRLF and LF endings.
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), Names(lines));
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray2(_T("C:\\a.txt"), lines));
  // The second reader keeps empty lines, including one after the final newline, and both replace
  // the array's contents.
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"", L"b", L""}), Names(lines));
  Write(OnC("b.txt"), "\t x \r\nlast");
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray2(_T("C:\\b.txt"), lines));
  // Lines are trimmed of spaces and tabs at both ends.
  EXPECT_EQ((std::vector<std::wstring>{L"x", L"last"}), Names(lines));
  Write(OnC("empty.txt"), "");
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray2(_T("C:\\empty.txt"), lines));
  EXPECT_EQ(0, lines.GetSize());
}

TEST_F(TextFiles, CommentsAreSkippedAfterTrimming) {
  Write(OnC("c.txt"), "  // note\r\n; also\r\nkeep // this\r\n\xC7\xBD\xCC\xE5\r\n");
  CStringArray lines;
  // With true, a line starting with "//" or ";" after trimming is skipped, while a "//" inside a
  // line stays. The GBK line is converted to wide text.
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray(_T("C:\\c.txt"), lines, true));
  EXPECT_EQ((std::vector<std::wstring>{L"keep // this", L"墙体"}), Names(lines));
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray(_T("C:\\c.txt"), lines, false));
  EXPECT_EQ(4, lines.GetSize());
}

TEST_F(TextFiles, TooLongLinesAndMissingFilesFail) {
  CStringArray lines;
  lines.Add(_T("kept"));
  // Message boxes are recorded instead of shown, and each is answered with IDOK.
  std::vector<ktn::MessageBoxRequest> boxes;
  ktn::ScopedMessageBoxResponder record([&](const ktn::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  // Without a message text, a missing file fails silently.
  EXPECT_EQ(OV::FO_ReadFailed, FileUtils::ReadTextFileToStringArray(_T("C:\\none.txt"), lines));
  EXPECT_TRUE(boxes.empty());
  // With a text, exactly one box shows it, with the shared caption, a stop icon and task-modal
  // style.
  EXPECT_EQ(OV::FO_ReadFailed,
            FileUtils::ReadTextFileToStringArray(_T("C:\\none.txt"), lines, false, _T("找不到配置文件"), nullptr));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(CString(L"找不到配置文件"), boxes[0].text);
  EXPECT_EQ(CString(L"出错啦"), boxes[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP | MB_TASKMODAL), boxes[0].style);
  EXPECT_EQ(1, lines.GetSize());  // untouched when the file cannot be opened

  Write(OnC("long.txt"), "ok\n" + std::string(5000, 'x') + "\n");
  // A line over the limit fails the whole read and empties the array, even of the "ok" line before
  // it. The second reader behaves the same.
  EXPECT_EQ(OV::FO_ReadFailed, FileUtils::ReadTextFileToStringArray(_T("C:\\long.txt"), lines));
  EXPECT_EQ(0, lines.GetSize());
  lines.Add(_T("kept"));
  EXPECT_EQ(OV::FO_ReadFailed, FileUtils::ReadTextFileToStringArray2(_T("C:\\long.txt"), lines));
  EXPECT_EQ(0, lines.GetSize());
  // 4094 bytes is the longest line; 2047 Chinese characters are 4094 GBK bytes.
  Write(OnC("edge.txt"), std::string(4094, 'y') + "\r\n");
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray(_T("C:\\edge.txt"), lines));
  std::string gbk;
  // 2048 two-byte characters make 4096 bytes, over the limit, though that is only 2048 wide
  // characters: the limit counts file bytes.
  for (int i = 0; i < 2048; ++i) gbk += "\xC7\xBD";
  Write(OnC("wide.txt"), gbk);
  EXPECT_EQ(OV::FO_ReadFailed, FileUtils::ReadTextFileToStringArray(_T("C:\\wide.txt"), lines));
}

TEST_F(TextFiles, WriterReplacesWholeFilesAsGbk) {
  CStringArray lines;
  lines.Add(_T("第一行  "));
  lines.Add(_T(""));
  lines.Add(_T("end"));
  MakeDir(OnC("out"));
  // Each line is written as GBK followed by CRLF, with trailing spaces trimmed ("第一行  " loses its
  // spaces), and the empty line is kept.
  EXPECT_EQ(OV::FO_Success, FileUtils::WriteStringArrayToTextFile(_T("C:\\out\\t.txt"), lines));
  EXPECT_EQ("\xB5\xDA\xD2\xBB\xD0\xD0\r\n\r\nend\r\n", Read(OnC("out/t.txt")));
  CStringArray back;
  EXPECT_EQ(OV::FO_Success, FileUtils::ReadTextFileToStringArray(_T("C:\\out\\t.txt"), back));
  // The first reader drops the written empty line again.
  EXPECT_EQ((std::vector<std::wstring>{L"第一行", L"end"}), Names(back));

  CStringArray other;
  other.Add(_T("other"));
  // With true, an existing file returns FO_FileExists and its bytes stay as they were. With false,
  // it is replaced whole.
  EXPECT_EQ(OV::FO_FileExists, FileUtils::WriteStringArrayToTextFile(_T("C:\\out\\t.txt"), other, true));
  EXPECT_EQ("\xB5\xDA\xD2\xBB\xD0\xD0\r\n\r\nend\r\n", Read(OnC("out/t.txt")));
  EXPECT_EQ(OV::FO_Success, FileUtils::WriteStringArrayToTextFile(_T("C:\\out\\t.txt"), other, false));
  EXPECT_EQ("other\r\n", Read(OnC("out/t.txt")));
  EXPECT_EQ(1, EntriesIn(OnC("out")));  // no temporary file left behind

  // A file that cannot be replaced keeps its old text whole.
  chmod(OnC("out/t.txt").c_str(), 0444);
  // A read-only target returns FO_CreateFailed and keeps its old text, with no file left beside
  // it. So does a missing folder.
  EXPECT_EQ(OV::FO_CreateFailed, FileUtils::WriteStringArrayToTextFile(_T("C:\\out\\t.txt"), lines));
  EXPECT_EQ("other\r\n", Read(OnC("out/t.txt")));
  EXPECT_EQ(1, EntriesIn(OnC("out")));
  EXPECT_EQ(OV::FO_CreateFailed, FileUtils::WriteStringArrayToTextFile(_T("C:\\nofolder\\t.txt"), lines));
}

using IniFiles = TestFolder;

TEST_F(IniFiles, ReadingKeysInOrderOrAll) {
  Write(OnC("p.ini"),
        "[Update]\r\nVersion = "
        "2.1\r\n\xB5\xD8\xD6\xB7=\"http://127.0.0.1/\xB8\xFC\xD0\xC2\"\r\nb=2\r\n[Other]\r\nx=1\r\n");
  CStringArray keys, values;
  values.Add(_T("stale"));
  // The section name matches without regard to case. Keys come back in file order, with spaces
  // around "=" trimmed, quotes stripped from values and GBK converted. The stale value is
  // replaced.
  EXPECT_TRUE(FileUtils::ReadIni(_T("update"), keys, values, _T("C:\\p.ini")));
  EXPECT_EQ((std::vector<std::wstring>{L"Version", L"地址", L"b"}), Names(keys));
  EXPECT_EQ((std::vector<std::wstring>{L"2.1", L"http://127.0.0.1/更新", L"2"}), Names(values));

  CStringArray some;
  some.Add(_T("A"));
  some.Add(_T("b"));
  // With keys given, values follow the given order, and a key not in the section ("A") gets an
  // empty value.
  EXPECT_TRUE(FileUtils::ReadIni(_T("Update"), some, values, _T("C:\\p.ini")));
  EXPECT_EQ((std::vector<std::wstring>{L"", L"2"}), Names(values));

  CStringArray none, noValues;
  // A missing section still returns true, with both outputs empty.
  EXPECT_TRUE(FileUtils::ReadIni(_T("Missing"), none, noValues, _T("C:\\p.ini")));
  EXPECT_EQ(0, none.GetSize());
  EXPECT_EQ(0, noValues.GetSize());
}

TEST_F(IniFiles, ReadingIntoAMap) {
  Write(OnC("m.ini"), "[S]\nKey=1\nkey=2\nOther=3\n");
  CMapStringToString map;
  map[_T("stale")] = _T("x");
  // The map is cleared first, so "stale" goes.
  EXPECT_TRUE(FileUtils::ReadIni(_T("S"), map, _T("C:\\m.ini"), false));
  EXPECT_EQ(3, map.GetCount());
  CString v;
  EXPECT_TRUE(map.Lookup(_T("key"), v));
  EXPECT_EQ(CString(L"1"), v);  // the first "key" answers for both spellings
  EXPECT_FALSE(map.Lookup(_T("stale"), v));
  // With true, "Key" and "key" become one entry, and "OTHER" is still found.
  EXPECT_TRUE(FileUtils::ReadIni(_T("S"), map, _T("C:\\m.ini"), true));
  EXPECT_EQ(2, map.GetCount());
  EXPECT_TRUE(map.Lookup(_T("OTHER"), v));
  // A missing section returns false and leaves the map empty.
  EXPECT_FALSE(FileUtils::ReadIni(_T("Missing"), map, _T("C:\\m.ini"), true));
  EXPECT_TRUE(map.IsEmpty());
}

TEST_F(IniFiles, WritingChineseValuesAsGbk) {
  CStringArray keys, values;
  keys.Add(_T("名称"));
  keys.Add(_T("Count"));
  values.Add(_T("墙体"));
  values.Add(_T("12"));
  EXPECT_TRUE(FileUtils::WriteIni(_T("构件"), keys, values, _T("C:\\w.ini")));
  // The section line and every key and value are written in GBK, each line ending in CRLF.
  EXPECT_EQ("[\xB9\xB9\xBC\xFE]\r\n\xC3\xFB\xB3\xC6=\xC7\xBD\xCC\xE5\r\nCount=12\r\n", Read(OnC("w.ini")));
  values.SetAt(1, _T("13"));
  // Writing again updates Count in place, so it reads back as 13.
  EXPECT_TRUE(FileUtils::WriteIni(_T("构件"), keys, values, _T("C:\\w.ini")));
  CStringArray readKeys, readValues;
  FileUtils::ReadIni(_T("构件"), readKeys, readValues, _T("C:\\w.ini"));
  EXPECT_EQ((std::vector<std::wstring>{L"墙体", L"13"}), Names(readValues));
  // More keys than values: the keys without a value are left alone.
  keys.Add(_T("Extra"));
  EXPECT_TRUE(FileUtils::WriteIni(_T("构件"), keys, values, _T("C:\\w.ini")));
  EXPECT_EQ(std::string::npos, Read(OnC("w.ini")).find("Extra"));
}

TEST_F(IniFiles, AFailedWriteIsReportedAndLeavesTheFileAsItWas) {
  CStringArray keys, values;
  keys.Add(_T("A"));
  values.Add(_T("1"));
  Write(OnC("ro.ini"), "[S]\r\nA=0\r\n");
  chmod(OnC("ro.ini").c_str(), 0444);
  // A read-only file makes WriteIni return false, and its bytes stay as they were.
  EXPECT_FALSE(FileUtils::WriteIni(_T("S"), keys, values, _T("C:\\ro.ini")));
  EXPECT_EQ("[S]\r\nA=0\r\n", Read(OnC("ro.ini")));
  // A folder that does not exist.
  EXPECT_FALSE(FileUtils::WriteIni(_T("S"), keys, values, _T("C:\\missing\\w.ini")));
  // A missing folder also fails, and no file is made there.
  EXPECT_FALSE(Exists(OnC("missing/w.ini")));
  EXPECT_TRUE(FileUtils::WriteIni(_T("S"), keys, values, _T("C:\\w.ini")));
}
