/*
 * Emulates SHFileOperationW and ShellExecuteExW over the native file system and process launcher.
 * SHFileOperationW builds an Operation whose Run splits the double-NUL source list and dispatches
 * to delete, copy, move or rename. Each of those expands wildcards through Expand, works item by
 * item and stops at the first error, which Error may show in a message box before returning its
 * code. Prompts and error dialogs follow the caller's FOF flags, and a cancel goes through Abort.
 * ShellExecuteExW runs executables directly, hands web addresses and other files to xdg-open, and
 * reports failures through SetLastError and hInstApp.
 */
#include <win/Shell.h>

#include <win/CodePage.h>
#include <win/MessageBox.h>
#include <win/Paths.h>
#include <win/String.h>
#include <win/Trash.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Splits NUL-terminated strings ended by an empty one: a, NUL, b, NUL, NUL gives a and b; a null
// list gives nothing.
std::vector<std::wstring> ParseList(LPCWSTR list) {
  std::vector<std::wstring> items;
  if (!list) return items;
  while (*list) {
    std::wstring item(list);
    list += item.size() + 1;
    items.push_back(std::move(item));
  }
  return items;
}

// Only * or ? in the last path part counts; folder parts are taken literally.
bool HasWildcard(const std::wstring& path) {
  size_t sep = path.find_last_of(L"\\/");
  return path.find_first_of(L"*?", sep == std::wstring::npos ? 0 : sep + 1) != std::wstring::npos;
}

// Last part of a native path, ignoring trailing slashes: /x/y/ gives y.
std::string BaseName(const std::string& native) {
  size_t end = native.size();
  while (end > 1 && native[end - 1] == '/') --end;
  size_t slash = native.rfind('/', end - 1);
  return native.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
}

// Message text Error shows for a code; unknown codes get a general one.
const wchar_t* Reason(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return L"系统找不到指定的文件。";
    case ERROR_PATH_NOT_FOUND:
      return L"系统找不到指定的路径。";
    case ERROR_ACCESS_DENIED:
      return L"拒绝访问。";
    case ERROR_ALREADY_EXISTS:
      return L"当文件已存在时,无法创建该文件。";
    case DE_SAMEFILE:
      return L"源文件和目标文件相同。";
    case DE_DESTSUBTREE:
      return L"目标文件夹是源文件夹的子文件夹。";
    case DE_INVALIDFILES:
      return L"文件名无效。";
    default:
      return L"发生未知错误。";
  }
}

// One item to act on: its native path for system calls and its path as given, for messages.
struct Item {
  std::string native;
  std::wstring text;
};

class Operation {
 public:
  // Flags are copied once; the struct itself is still written back for fAnyOperationsAborted.
  explicit Operation(SHFILEOPSTRUCTW* op) : m_op(op), m_flags(op->fFlags) {}

  int Run() {
    // Cleared first so it reports only a cancel made during this call.
    m_op->fAnyOperationsAborted = FALSE;
    std::vector<std::wstring> sources = ParseList(m_op->pFrom);
    if (sources.empty()) return Error(DE_INVALIDFILES, L"");
    switch (m_op->wFunc) {
      case FO_DELETE:
        return Delete(sources);
      case FO_COPY:
      case FO_MOVE:
        return Transfer(sources, m_op->wFunc == FO_MOVE);
      case FO_RENAME:
        return Rename(sources);
      default:
        return ERROR_INVALID_PARAMETER;
    }
  }

 private:
  // The items an entry names: itself, or the matches of its wildcard.
  int Expand(const std::wstring& entry, std::vector<Item>& items) {
    // A name failing CheckName stops the whole operation with that code.
    DWORD bad = ktn::paths::CheckName(entry, true);
    if (bad != ERROR_SUCCESS) return Error(static_cast<int>(bad), entry);
    std::string native = ktn::paths::Native(entry);
    if (!HasWildcard(entry)) {
      struct stat st;
      // lstat, so a dangling symbolic link still counts as an existing item.
      if (lstat(native.c_str(), &st) != 0)
        return Error(static_cast<int>(ktn::paths::ErrorFromErrno(errno, native)), entry);
      items.push_back({native, entry});
      return 0;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(entry.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
      // No match is nothing to do; a missing folder is an error.
      DWORD err = GetLastError();
      return err == ERROR_FILE_NOT_FOUND ? 0 : Error(static_cast<int>(err), entry);
    }
    // Matches are joined to the pattern's folder, or to the current folder when the pattern has no
    // slash, both natively and in the given form for messages.
    std::string folder = native.find('/') == std::string::npos ? std::string(".") : ktn::paths::Parent(native);
    std::wstring textFolder = entry.substr(0, entry.find_last_of(L"\\/") + 1);
    do {
      if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
      bool dir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // With FOF_FILESONLY, folders among the matches are skipped.
      if (dir && (m_flags & FOF_FILESONLY)) continue;
      items.push_back({folder + "/" + CodePage::ToUtf8(data.cFileName), textFolder + data.cFileName});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 0;
  }

  // A drive, a share or the system's root is never deleted or moved whole.
  static bool IsRoot(const std::string& native) {
    char a[4096], b[4096];
    // A path realpath cannot resolve is not treated as a root.
    if (!realpath(native.c_str(), a)) return false;
    std::string path(a);
    if (path == "/") return true;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
      std::string var = std::string("KTN_DRIVE_") + static_cast<char>(letter);
      // Drive C is always checked; any other letter only when its KTN_DRIVE_ variable is set.
      if (letter != L'C' && !std::getenv(var.c_str())) continue;
      if (realpath(ktn::paths::DriveRoot(letter).c_str(), b) && path == b) return true;
    }
    return false;
  }

  int Delete(const std::vector<std::wstring>& sources) {
    std::vector<Item> items;
    // Every entry is expanded and every item checked before anything is deleted, so a bad name or
    // a root among them deletes nothing.
    for (const std::wstring& s : sources)
      if (int r = Expand(s, items)) return r;
    for (const Item& item : items)
      if (IsRoot(item.native)) return Error(ERROR_ACCESS_DENIED, item.text);
    // A wildcard with no match finishes without asking.
    if (items.empty()) return 0;
    if (!(m_flags & FOF_NOCONFIRMATION)) {
      CString text;
      // The prompt says trash or permanent removal according to FOF_ALLOWUNDO, and names the item
      // when there is just one, otherwise gives the count.
      const wchar_t* where = (m_flags & FOF_ALLOWUNDO) ? L"放入回收站" : L"永久删除";
      if (items.size() == 1)
        text.Format(L"确实要把“%s”%s吗?", items[0].text.c_str(), where);
      else
        text.Format(L"确实要把这 %d 项%s吗?", static_cast<int>(items.size()), where);
      if (MessageBoxW(m_op->hwnd, text, L"删除文件", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return Abort();
    }
    // Items go one by one; a failure stops the rest while those already removed stay removed.
    for (const Item& item : items) {
      if (m_flags & FOF_ALLOWUNDO) {
        if (!ktn::trash::Move(item.native)) return Error(static_cast<int>(GetLastError()), item.text);
      } else if (!ktn::paths::RemoveTreeNative(item.native)) {
        return Error(ERROR_ACCESS_DENIED, item.text);
      }
    }
    return 0;
  }

  int Transfer(const std::vector<std::wstring>& sources, bool move) {
    std::vector<std::wstring> targets = ParseList(m_op->pTo);
    if (targets.empty()) return Error(DE_INVALIDFILES, L"");
    for (const std::wstring& t : targets) {
      DWORD bad = ktn::paths::CheckName(t);
      if (bad != ERROR_SUCCESS) return Error(static_cast<int>(bad), t);
    }
    // Sources pair with targets only when FOF_MULTIDESTFILES is set and the counts agree;
    // otherwise everything goes to the first target.
    bool multi = (m_flags & FOF_MULTIDESTFILES) && targets.size() == sources.size();
    for (size_t i = 0; i < sources.size(); ++i) {
      std::vector<Item> items;
      if (int r = Expand(sources[i], items)) return r;
      std::string target = ktn::paths::Native(multi ? targets[i] : targets[0]);
      struct stat st;
      bool targetIsFolder = stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      // A lone plain source may be renamed on the way: if the target is not an existing folder it
      // is the new full name, so copying a.txt to new.txt makes new.txt. Otherwise the target is a
      // folder that receives the item under its own name.
      bool single = (multi || sources.size() == 1) && !HasWildcard(sources[i]);
      for (const Item& item : items) {
        std::string dst;
        if (single && !targetIsFolder) {
          dst = target;
          // Missing parent folders of a full target name are created first.
          ktn::paths::MakeFolders(ktn::paths::Parent(target));
        } else if (single && targetIsFolder && IsSame(item.native, target)) {
          return Error(DE_SAMEFILE, item.text);
        } else {
          if (!targetIsFolder) {
            // A target for wildcards or several sources that does not exist yet is made a folder
            // on first use.
            ktn::paths::MakeFolders(target);
            targetIsFolder = true;
          }
          dst = target + "/" + BaseName(item.native);
        }
        int r = move ? MoveItem(item.native, dst, item.text) : CopyItem(item.native, dst, item.text);
        if (r) return r;
      }
    }
    return 0;
  }

  int Rename(const std::vector<std::wstring>& sources) {
    std::vector<std::wstring> targets = ParseList(m_op->pTo);
    // Rename takes exactly one source without wildcards and uses only the first target.
    if (sources.size() != 1 || targets.empty() || HasWildcard(sources[0])) return Error(DE_INVALIDFILES, L"");
    DWORD bad = ktn::paths::CheckName(targets[0]);
    if (bad != ERROR_SUCCESS) return Error(static_cast<int>(bad), targets[0]);
    std::vector<Item> items;
    if (int r = Expand(sources[0], items)) return r;
    std::string dst = ktn::paths::Native(targets[0]);
    struct stat st;
    // An existing destination is refused unless lstat shows it is the very same file as the
    // source, by device and inode.
    if (lstat(dst.c_str(), &st) == 0 && !IsSame(items[0].native, dst)) return Error(ERROR_ALREADY_EXISTS, targets[0]);
    if (!ktn::paths::MoveNative(items[0].native, dst, false))
      return Error(static_cast<int>(GetLastError()), sources[0]);
    return 0;
  }

  static bool IsSame(const std::string& a, const std::string& b) {
    struct stat x, y;
    // Same device and inode, without following a final symbolic link.
    return lstat(a.c_str(), &x) == 0 && lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
  }

  // Whether inner resolves to outer itself or to a path below it.
  static bool IsInside(const std::string& inner, const std::string& outer) {
    char a[4096], b[4096];
    if (!realpath(outer.c_str(), b)) return false;
    // The target may not exist yet: resolve its nearest existing folder.
    std::string probe = inner;
    std::string tail;
    // With only /x/src existing, /x/src/new/deep climbs to /x/src with tail /new/deep, and the
    // joined result is compared.
    while (!realpath(probe.c_str(), a)) {
      tail = "/" + BaseName(probe) + tail;
      std::string up = ktn::paths::Parent(probe);
      if (up == probe) return false;
      probe = up;
    }
    std::string resolved = std::string(a) + tail, base(b);
    // The trailing slash keeps /x/src2 from counting as inside /x/src.
    return resolved == base || resolved.compare(0, base.size() + 1, base + "/") == 0;
  }

  // Asks before replacing a file: 0 replace, 1 skip, or the error to stop with.
  int ConfirmReplace(const std::string& dst) {
    if (m_flags & FOF_NOCONFIRMATION) return 0;
    CString text;
    text.Format(L"此位置已包含名为“%s”的文件。\n\n是否用新文件替换现有文件?", CString(BaseName(dst)).GetString());
    int answer = MessageBoxW(m_op->hwnd, text, L"确认文件替换", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) return 0;
    if (answer == IDNO) return 1;
    // Cancel, or closing the box, aborts the whole operation.
    return Abort();
  }

  int CopyItem(const std::string& src, const std::string& dst, const std::wstring& text) {
    struct stat st, dt;
    if (lstat(src.c_str(), &st) != 0) return Error(static_cast<int>(ktn::paths::ErrorFromErrno(errno, src)), text);
    // stat follows a link at the destination, so a link to a folder is merged into as a folder.
    bool exists = stat(dst.c_str(), &dt) == 0;
    if (S_ISDIR(st.st_mode)) {
      // A folder cannot be copied onto itself or into its own subtree, which would recurse without
      // end.
      if (IsInside(dst, src)) return Error(IsSame(src, dst) ? DE_SAMEFILE : DE_DESTSUBTREE, text);
      if (exists && !S_ISDIR(dt.st_mode)) return Error(ERROR_ALREADY_EXISTS, text);
      // A new folder gets the source's mode plus owner write, so its contents can be copied in
      // even from a read-only source.
      if (!exists && mkdir(dst.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return Error(static_cast<int>(ktn::paths::ErrorFromErrno(errno, dst)), text);
      std::vector<std::string> names;
      if (!ktn::paths::FolderEntries(src, names)) return Error(ERROR_ACCESS_DENIED, text);
      // Folders merge into an existing one entry by entry, and each file below goes through the
      // same replace prompt.
      for (const std::string& name : names) {
        int r = CopyItem(src + "/" + name, dst + "/" + name, text + L"\\" + CodePage::FromUtf8(name));
        if (r) return r;
      }
      return 0;
    }
    if (exists) {
      if (IsSame(src, dst)) return Error(DE_SAMEFILE, text);
      if (S_ISDIR(dt.st_mode)) return Error(ERROR_ALREADY_EXISTS, text);
      int c = ConfirmReplace(dst);
      if (c == 1) return 0;
      if (c) return c;
      // A read-only file being replaced is first made writable by its owner.
      if (!(dt.st_mode & S_IWUSR)) chmod(dst.c_str(), (dt.st_mode & 07777) | S_IWUSR);
    }
    if (!ktn::paths::CopyTreeNative(src, dst)) return Error(static_cast<int>(GetLastError()), text);
    return 0;
  }

  int MoveItem(const std::string& src, const std::string& dst, const std::wstring& text) {
    struct stat st, dt;
    if (lstat(src.c_str(), &st) != 0) return Error(static_cast<int>(ktn::paths::ErrorFromErrno(errno, src)), text);
    // lstat here, unlike CopyItem, so a link at the destination is judged as the link itself.
    bool exists = lstat(dst.c_str(), &dt) == 0;
    if (S_ISDIR(st.st_mode) && IsInside(dst, src)) return Error(IsSame(src, dst) ? DE_SAMEFILE : DE_DESTSUBTREE, text);
    if (!exists) {
      // With nothing at the destination, the source is moved in a single call.
      if (!ktn::paths::MoveNative(src, dst, false)) return Error(static_cast<int>(GetLastError()), text);
      return 0;
    }
    if (IsSame(src, dst)) return Error(DE_SAMEFILE, text);
    // A folder and a file cannot replace one another.
    if (S_ISDIR(st.st_mode) != S_ISDIR(dt.st_mode)) return Error(ERROR_ALREADY_EXISTS, text);
    if (S_ISDIR(st.st_mode)) {
      // Both are folders: move the content in, then drop the emptied source.
      std::vector<std::string> names;
      if (!ktn::paths::FolderEntries(src, names)) return Error(ERROR_ACCESS_DENIED, text);
      for (const std::string& name : names) {
        int r = MoveItem(src + "/" + name, dst + "/" + name, text + L"\\" + CodePage::FromUtf8(name));
        if (r) return r;
      }
      // rmdir removes only an empty folder, so a source still holding skipped items stays in
      // place.
      rmdir(src.c_str());
      return 0;
    }
    int c = ConfirmReplace(dst);
    if (c == 1) return 0;
    if (c) return c;
    if (!(dt.st_mode & S_IWUSR)) chmod(dst.c_str(), (dt.st_mode & 07777) | S_IWUSR);
    // Only here, with an existing destination the user agreed to replace, is MoveNative called
    // with true.
    if (!ktn::paths::MoveNative(src, dst, true)) return Error(static_cast<int>(GetLastError()), text);
    return 0;
  }

  // Marks the struct so the caller can tell a user's cancel, and returns ERROR_CANCELLED.
  int Abort() {
    m_op->fAnyOperationsAborted = TRUE;
    return ERROR_CANCELLED;
  }

  int Error(int code, const std::wstring& what) {
    // FOF_NOERRORUI suppresses the dialog, but the code is returned either way.
    if (!(m_flags & FOF_NOERRORUI)) {
      static const wchar_t* const kCaptions[] = {L"", L"移动文件时出错", L"复制文件时出错", L"删除文件时出错",
                                                 L"重命名文件时出错"};
      static const wchar_t* const kVerbs[] = {L"", L"移动", L"复制", L"删除", L"重命名"};
      // FO_MOVE through FO_RENAME index the caption and verb tables in that order; any other
      // function uses the empty first entry.
      UINT f = m_op->wFunc >= FO_MOVE && m_op->wFunc <= FO_RENAME ? m_op->wFunc : 0;
      CString text;
      text.Format(L"无法%s“%s”:%s", kVerbs[f], what.c_str(), Reason(code));
      MessageBoxW(m_op->hwnd, text, kCaptions[f], MB_OK | MB_ICONSTOP);
    }
    return code;
  }

  SHFILEOPSTRUCTW* m_op;
  FILEOP_FLAGS m_flags;
};

bool IsWebAddress(const std::wstring& file) {
  // Case-insensitive prefix check; each length is that of its prefix.
  return _wcsnicmp(file.c_str(), L"http://", 7) == 0 || _wcsnicmp(file.c_str(), L"https://", 8) == 0;
}

// "scheme:..." other than a drive letter.
bool HasScheme(const std::wstring& file) {
  size_t colon = file.find(L':');
  // A colon at position 0 or 1 is no scheme, so C:\x is a path while mailto:x has one; the part
  // before it may hold only letters, digits, plus, minus and dot.
  if (colon == std::wstring::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!iswalnum(file[i]) && file[i] != L'+' && file[i] != L'-' && file[i] != L'.') return false;
  return true;
}

}  // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW operation) {
  // A null struct returns ERROR_INVALID_PARAMETER without any message.
  if (!operation) return ERROR_INVALID_PARAMETER;
  return Operation(operation).Run();
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  // A missing or empty file fails with SE_ERR_FNF in hInstApp whenever there is a struct to write
  // it to.
  if (!info || !info->lpFile || !*info->lpFile) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    if (info) info->hInstApp = reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    return FALSE;
  }
  // Cleared so it is non-null only after a successful start with SEE_MASK_NOCLOSEPROCESS.
  info->hProcess = nullptr;
  std::wstring file(info->lpFile);
  // Sets the last error and hInstApp, shows a message unless SEE_MASK_FLAG_NO_UI is set, and
  // returns FALSE for the caller to return.
  auto fail = [&](DWORD error, int code) {
    SetLastError(error);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code));
    if (!(info->fMask & SEE_MASK_FLAG_NO_UI)) {
      CString text;
      if (code == SE_ERR_NOASSOC)
        text.Format(L"没有与“%s”关联的程序来执行该操作。", file.c_str());
      else
        text.Format(L"Windows 找不到“%s”。请确定文件名是否正确后,再试一次。", file.c_str());
      MessageBoxW(info->hwnd, text, file.c_str(), MB_OK | MB_ICONSTOP);
    }
    return FALSE;
  };
  std::wstring verb = info->lpVerb ? info->lpVerb : L"";
  // Only no verb, open or explore is accepted, in any case; any other verb has no association.
  if (!verb.empty() && _wcsicmp(verb.c_str(), L"open") != 0 && _wcsicmp(verb.c_str(), L"explore") != 0)
    return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  ktn::process::Launch launch;
  if (info->lpDirectory) launch.directory = info->lpDirectory;
  // http and https addresses go to xdg-open; any other scheme has no handler.
  if (IsWebAddress(file)) {
    launch.verb = L"open";
    launch.program = L"xdg-open";
    launch.arguments = {file};
  } else if (HasScheme(file)) {
    return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  } else {
    std::string native = ktn::paths::Native(file);
    struct stat st;
    bool found = stat(native.c_str(), &st) == 0;
    // A bare name with no slash, backslash or colon that is not a file here but is found by
    // FindProgram is run as a program.
    if (!found && file.find_first_of(L"\\/:") == std::wstring::npos && !ktn::process::FindProgram(file).empty()) {
      launch.program = file;
    } else if (!found) {
      return fail(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
    } else if (S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR)) {
      launch.program = file;
    } else {
      launch.verb = L"open";
      launch.program = L"xdg-open";
      launch.arguments = {CodePage::FromUtf8(native)};
    }
    // Parameters go only to a program run directly, never to xdg-open. A dummy first word is put
    // in front so SplitCommandLine treats them as arguments after a program name, and that word is
    // then dropped.
    if (launch.verb.empty() && info->lpParameters) {
      std::vector<std::wstring> args = ktn::process::SplitCommandLine(std::wstring(L"x ") + info->lpParameters);
      launch.arguments.assign(args.begin() + 1, args.end());
    }
  }
  HANDLE process = ktn::process::Start(launch);
  if (!process) return fail(GetLastError(), SE_ERR_FNF);
  // Above the SE_ERR codes that fail stores; callers of ShellExecuteW read a value above 32 as
  // success.
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
  // Without SEE_MASK_NOCLOSEPROCESS the process handle is closed at once.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
    info->hProcess = process;
  else
    CloseHandle(process);
  return TRUE;
}

// Wraps ShellExecuteExW with no mask bits, so failures show a message and the process handle is
// closed; it returns hInstApp, whether success or error code.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = owner;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = show;
  ShellExecuteExW(&info);
  return info.hInstApp;
}
