/*
 * Exercises the emulated shell file operations, program launching and size formatting inside a
 * scratch folder that the TestFolder fixture provides. ShellOp fills one SHFILEOPSTRUCTW per call
 * from the double-NUL-terminated lists that List builds. Before each test, the Shell fixture seeds
 * a small tree under C:\src. Boxes raised by an operation are intercepted through
 * ScopedMessageBoxResponder and Answer, which records each request in boxes, so a test can check
 * how many boxes appeared and what they said. Launches are caught the same way by a launch
 * recorder, so nothing is really opened.
 */
#include <win/Shlwapi.h>

#include "TestFolder.h"

#include <vector>

namespace {

// Builds the multi-string form SHFileOperationW reads: each path followed by a NUL. Appending
// L'\0' as a character keeps the embedded NULs inside the std::wstring, so {L"C:\\src"} becomes
// the path, a NUL and a closing NUL.
std::wstring List(std::initializer_list<const wchar_t*> items) {
  std::wstring list;
  for (const wchar_t* item : items) {
    list += item;
    list += L'\0';
  }
  // The second NUL is part of the string itself rather than relying only on the terminator c_str
  // adds.
  list += L'\0';
  return list;
}

// Runs one SHFileOperationW and returns its result code. An empty to passes a null pTo, as deletes
// need, instead of an empty list. When aborted is given, it receives fAnyOperationsAborted, which
// the cancel checks test apart from the return code.
int ShellOp(UINT func, const std::wstring& from, const std::wstring& to, FILEOP_FLAGS flags, BOOL* aborted = nullptr) {
  SHFILEOPSTRUCTW op{};
  op.wFunc = func;
  op.pFrom = from.c_str();
  op.pTo = to.empty() ? nullptr : to.c_str();
  op.fFlags = flags;
  int r = SHFileOperationW(&op);
  if (aborted) *aborted = op.fAnyOperationsAborted;
  return r;
}

}  // namespace

// Each seeded file holds a single distinct letter, so a later Read tells which source a copy came
// from.
class Shell : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    MakeDir(OnC("src"));
    MakeDir(OnC("src/sub"));
    Write(OnC("src/a.txt"), "a");
    Write(OnC("src/b.dwg"), "b");
    Write(OnC("src/sub/c.txt"), "c");
  }
  // Every request seen through Answer, in order; tests clear it between phases to count the boxes
  // of one phase only.
  std::vector<ktn::MessageBoxRequest> boxes;
  // Answers every box with the given button and keeps what it saw.
  ktn::MessageBoxResponder Answer(int button) {
    // The lambda captures this, so the responder must not outlive the fixture.
    return [this, button](const ktn::MessageBoxRequest& r) {
      boxes.push_back(r);
      return button;
    };
  }
};

TEST_F(Shell, CopyFolderIntoExistingFolderAndAsNewName) {
  MakeDir(OnC("dst"));
  // Copying onto an existing folder nests the source inside it, so src lands at dst/src instead of
  // replacing dst.
  EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src"}), List({L"C:\\dst"}), FOF_SILENT | FOF_NOCONFIRMATION));
  EXPECT_EQ("c", Read(OnC("dst/src/sub/c.txt")));
  // A single source onto a missing name is copied as that name.
  EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src\\a.txt"}), List({L"C:\\new\\deep\\z.txt"}), FOF_NOCONFIRMATION));
  EXPECT_EQ("a", Read(OnC("new/deep/z.txt")));
  // A wildcard with FOF_FILESONLY takes files only, into a folder made for them.
  EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src\\*.*"}), List({L"C:\\flat"}), FOF_FILESONLY | FOF_NOCONFIRMATION));
  EXPECT_TRUE(Exists(OnC("flat/a.txt")));
  EXPECT_TRUE(Exists(OnC("flat/b.dwg")));
  EXPECT_FALSE(Exists(OnC("flat/sub")));
  // Copying a folder into itself is refused.
  EXPECT_EQ(DE_DESTSUBTREE,
            ShellOp(FO_COPY, List({L"C:\\src"}), List({L"C:\\src\\sub"}), FOF_NOCONFIRMATION | FOF_NOERRORUI));
}

// Replacing a file asks first. FOF_SILENT still asks; only FOF_NOCONFIRMATION replaces without a
// box.
TEST_F(Shell, ReplacingAsksUnlessTold) {
  Write(OnC("a.txt"), "old");
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDNO));
    // Answering No skips the file, but the operation still returns 0 and the old text stays.
    EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src\\a.txt"}), List({L"C:\\a.txt"}), FOF_SILENT));
  }
  ASSERT_EQ(1u, boxes.size());
  // The caption identifies the box as the replace prompt rather than an error box.
  EXPECT_EQ(CString(L"确认文件替换"), boxes[0].caption);
  EXPECT_EQ("old", Read(OnC("a.txt")));
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDCANCEL));
    BOOL aborted = FALSE;
    // Cancel, unlike No, stops the whole operation: the result is ERROR_CANCELLED and the aborted
    // flag is set.
    EXPECT_EQ(ERROR_CANCELLED, ShellOp(FO_COPY, List({L"C:\\src\\a.txt"}), List({L"C:\\a.txt"}), 0, &aborted));
    EXPECT_TRUE(aborted);
  }
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDYES));
    EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src\\a.txt"}), List({L"C:\\a.txt"}), 0));
  }
  EXPECT_EQ("a", Read(OnC("a.txt")));
  // Cleared so the next check sees only boxes raised by the FOF_NOCONFIRMATION copy.
  boxes.clear();
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDNO));
    // The responder answers No, so any box here would have kept the old text; finding b in a.txt
    // shows no box was shown.
    EXPECT_EQ(0, ShellOp(FO_COPY, List({L"C:\\src\\b.dwg"}), List({L"C:\\a.txt"}), FOF_NOCONFIRMATION));
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ("b", Read(OnC("a.txt")));
}

TEST_F(Shell, DeleteWildcardsTreesAndErrors) {
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src\\*.txt"}), L"", FOF_NOCONFIRMATION));
  EXPECT_FALSE(Exists(OnC("src/a.txt")));
  EXPECT_TRUE(Exists(OnC("src/b.dwg")));
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src\\*.none"}), L"", FOF_NOCONFIRMATION));
  // A missing source is an error, shown unless FOF_NOERRORUI.
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDOK));
    // This call raises one box, which the responder answers. The next call has FOF_NOERRORUI and
    // raises none, so boxes ends with exactly one entry.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ShellOp(FO_DELETE, List({L"C:\\nothing"}), L"", FOF_NOCONFIRMATION));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              ShellOp(FO_DELETE, List({L"C:\\nothing"}), L"", FOF_NOCONFIRMATION | FOF_NOERRORUI));
  }
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(CString(L"删除文件时出错"), boxes[0].caption);
  // The error box carries a stop icon and only an OK button.
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), boxes[0].style);
  // The user saying no to the confirmation aborts.
  {
    ktn::ScopedMessageBoxResponder scope(Answer(IDNO));
    BOOL aborted = FALSE;
    // Without FOF_NOCONFIRMATION, deleting src asks first; answering No cancels, so the tree is
    // still there afterwards.
    EXPECT_EQ(ERROR_CANCELLED, ShellOp(FO_DELETE, List({L"C:\\src"}), L"", 0, &aborted));
    EXPECT_TRUE(aborted);
  }
  EXPECT_TRUE(Exists(OnC("src/sub/c.txt")));
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src"}), L"", FOF_NOCONFIRMATION));
  EXPECT_FALSE(Exists(OnC("src")));
  // A drive is never deleted whole.
  EXPECT_EQ(ERROR_ACCESS_DENIED, ShellOp(FO_DELETE, List({L"C:\\"}), L"", FOF_NOCONFIRMATION | FOF_NOERRORUI));
  // root/c holds the emulated C: drive, so its survival shows the drive root was refused.
  EXPECT_TRUE(Exists(root + "/c"));
}

TEST_F(Shell, AllowUndoPutsItemsInTheTrashWithTheirRecord) {
  // A manual clock fixes the time written into the trash record, so the DeletionDate prefix can be
  // matched exactly.
  ktn::clock::SetManual(true);
  SYSTEMTIME when{2024, 3, 0, 5, 8, 9, 10, 0};
  ktn::clock::SetManualSystemTime(when);
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src\\sub"}), L"", FOF_NOCONFIRMATION | FOF_ALLOWUNDO));
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src\\a.txt"}), L"", FOF_NOCONFIRMATION | FOF_ALLOWUNDO));
  // A second folder named sub, deleted later, is stored as sub.2 instead of overwriting the first
  // one in the trash.
  MakeDir(OnC("src/sub"));
  EXPECT_EQ(0, ShellOp(FO_DELETE, List({L"C:\\src\\sub"}), L"", FOF_NOCONFIRMATION | FOF_ALLOWUNDO));
  ktn::clock::SetManual(false);
  std::string trash = root + "/data/Trash";
  EXPECT_EQ("c", Read(trash + "/files/sub/c.txt"));
  EXPECT_TRUE(Exists(trash + "/files/sub.2"));
  EXPECT_EQ("a", Read(trash + "/files/a.txt"));
  std::string info = Read(trash + "/info/a.txt.trashinfo");
  // realpath resolves the host folder behind C:\src, so the expected Path= line matches the
  // absolute path the record holds.
  char abs[4096];
  ASSERT_TRUE(realpath(OnC("src").c_str(), abs));
  // The record begins with the [Trash Info] header, followed by the item's original absolute path.
  EXPECT_NE(std::string::npos, info.find("[Trash Info]\nPath=" + std::string(abs) + "/a.txt\n")) << info;
  EXPECT_NE(std::string::npos, info.find("DeletionDate=2024-03-05T")) << info;
  EXPECT_FALSE(Exists(OnC("src/a.txt")));
}

// FO_RENAME may move a file into another folder, but it fails with ERROR_ALREADY_EXISTS instead of
// replacing a target.
TEST_F(Shell, RenameMovesAndRefusesAnExistingTarget) {
  EXPECT_EQ(0, ShellOp(FO_RENAME, List({L"C:\\src\\a.txt"}), List({L"C:\\src\\sub\\moved.txt"}), FOF_NOCONFIRMATION));
  EXPECT_EQ("a", Read(OnC("src/sub/moved.txt")));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, ShellOp(FO_RENAME, List({L"C:\\src\\b.dwg"}), List({L"C:\\src\\sub\\c.txt"}),
                                          FOF_NOCONFIRMATION | FOF_NOERRORUI));
  // c.txt keeps its text, so the refused rename changed nothing.
  EXPECT_EQ("c", Read(OnC("src/sub/c.txt")));
  EXPECT_EQ(0, ShellOp(FO_RENAME, List({L"C:\\src"}), List({L"C:\\renamed"}), FOF_NOCONFIRMATION));
  EXPECT_TRUE(Exists(OnC("renamed/sub/c.txt")));
  // Moving merges a folder into an existing one of the same name.
  MakeDir(OnC("dst"));
  MakeDir(OnC("dst/renamed"));
  Write(OnC("dst/renamed/keep.txt"), "k");
  // Moving renamed onto dst targets dst/renamed, which already exists; the two trees are combined
  // and the source removed.
  EXPECT_EQ(0, ShellOp(FO_MOVE, List({L"C:\\renamed"}), List({L"C:\\dst"}), FOF_NOCONFIRMATION));
  EXPECT_TRUE(Exists(OnC("dst/renamed/keep.txt")));
  EXPECT_TRUE(Exists(OnC("dst/renamed/sub/c.txt")));
  EXPECT_FALSE(Exists(OnC("renamed")));
}

TEST_F(Shell, ExecuteOpensAddressesAndDocumentsRunsPrograms) {
  std::vector<ktn::process::Launch> launches;
  // Captures every launch the shell asks for, in order, for the checks below.
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
    launches.push_back(l);
    return 0;
  });
  // Answers any box with OK so an unexpected dialog cannot block the test.
  ktn::ScopedMessageBoxResponder quiet([](const ktn::MessageBoxRequest&) { return IDOK; });
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.lpVerb = L"open";
  info.lpFile = L"https://127.0.0.1/help?a=1";
  EXPECT_TRUE(ShellExecuteExW(&info));
  info.lpFile = L"C:\\src\\a.txt";
  EXPECT_TRUE(ShellExecuteExW(&info));
  Write(OnC("tool.sh"), "#!/bin/sh\n");
  // The script is made executable and is then recorded as the program itself, not passed to
  // xdg-open like the document.
  chmod(OnC("tool.sh").c_str(), 0755);
  info.lpFile = L"C:\\tool.sh";
  // The parameter string is split like a command line, so the quoted part becomes the single
  // argument two words.
  info.lpParameters = L"-x \"two words\"";
  // SEE_MASK_NOCLOSEPROCESS returns hProcess, which the test then waits on and closes itself.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  EXPECT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(nullptr, info.hProcess);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, INFINITE));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  ASSERT_EQ(3u, launches.size());
  EXPECT_EQ(L"xdg-open", launches[0].program);
  EXPECT_EQ(std::vector<std::wstring>{L"https://127.0.0.1/help?a=1"}, launches[0].arguments);
  EXPECT_EQ(L"xdg-open", launches[1].program);
  EXPECT_EQ(CodePage::FromUtf8(OnC("src/a.txt")), launches[1].arguments.at(0));
  EXPECT_EQ(L"C:\\tool.sh", launches[2].program);
  EXPECT_EQ((std::vector<std::wstring>{L"-x", L"two words"}), launches[2].arguments);
  // Missing files and foreign schemes are refused before anything starts.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpParameters = nullptr;
  info.lpFile = L"C:\\missing.doc";
  EXPECT_FALSE(ShellExecuteExW(&info));
  // On failure, hInstApp carries the SE_ERR code instead of a handle.
  EXPECT_EQ(SE_ERR_FNF, static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp)));
  info.lpFile = L"javascript:alert(1)";
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(SE_ERR_NOASSOC, static_cast<int>(reinterpret_cast<INT_PTR>(info.hInstApp)));
  // The count is still three, so neither refused request reached the launcher.
  EXPECT_EQ(3u, launches.size());
}

// Kilobytes are rounded up and grouped by threes; sizes past 4 GiB keep all
// their digits; a buffer too small gives null.
TEST(ShellText, FormatKBSize) {
  // 1025 bytes rounds up to 2 KB. 1264640 bytes is exactly 1235 KB, the first case that needs a
  // group separator. 5 GiB is 5 × 1024 × 1024 = 5242880 KB.
  struct {
    LONGLONG bytes;
    const wchar_t* text;
  } cases[] = {{0, L"0 KB"},
               {1, L"1 KB"},
               {1024, L"1 KB"},
               {1025, L"2 KB"},
               {1264640, L"1,235 KB"},
               {5LL * 1024 * 1024 * 1024, L"5,242,880 KB"},
               {1000LL * 1024 * 1024 * 1024 * 1024, L"1,073,741,824,000 KB"}};
  for (const auto& c : cases) {
    wchar_t buffer[128];
    ASSERT_EQ(StrFormatKBSizeW(c.bytes, buffer, 128), buffer) << c.bytes;
    EXPECT_STREQ(buffer, c.text) << c.bytes;
  }
  // Five characters fit "1 KB" and its NUL but not the eight characters of "1,235 KB", so only the
  // shorter call succeeds.
  wchar_t small[5];
  EXPECT_EQ(StrFormatKBSizeW(1264640, small, 5), nullptr);
  EXPECT_STREQ(StrFormatKBSizeW(1, small, 5), L"1 KB");
}
