/*
 * Implements the Win32 file-system calls on POSIX. Each path is checked against Windows naming
 * rules and translated by MapPath, and errno values become Windows error codes through Fail.
 * FindFirstFileW takes a sorted snapshot of matching entries that FindNextFileW hands out one by
 * one. Copying and moving fall back to a recursive copy followed by removal when rename crosses
 * file systems. The ktn helpers at the end create a file with no name (O_TMPFILE) and later link
 * it under its final name, replacing whatever stands there in one rename.
 */
#include <win/FileSystem.h>

#include <win/CodePage.h>
#include <win/Handle.h>
#include <win/Paths.h>
#include <win/String.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

using ktn::paths::ErrorFromErrno;
using ktn::paths::Native;

// Maps a path text, checking Windows naming rules first.
bool MapPath(LPCWSTR path, std::string& native, bool allowWildcards = false) {
  // A null or empty path fails with ERROR_PATH_NOT_FOUND. Wildcards pass CheckName only when the
  // caller allows them, which only FindFirstFileW does.
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  DWORD bad = ktn::paths::CheckName(path, allowWildcards);
  if (bad != ERROR_SUCCESS) {
    SetLastError(bad);
    return false;
  }
  native = Native(path);
  return true;
}

// Always returns false, so callers can return its result directly.
bool Fail(int err, const std::string& native) {
  SetLastError(ErrorFromErrno(err, native));
  return false;
}

// Folders get DIRECTORY, regular files get ARCHIVE, and anything else (devices, pipes, sockets)
// gets SYSTEM. READONLY depends only on the owner write bit.
DWORD AttributesOf(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode))
    a |= FILE_ATTRIBUTE_DIRECTORY;
  else if (S_ISREG(st.st_mode))
    a |= FILE_ATTRIBUTE_ARCHIVE;
  else
    a |= FILE_ATTRIBUTE_SYSTEM;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

void FillFindData(const std::string& name, const struct stat& st, WIN32_FIND_DATAW* data) {
  // Zeroing first leaves the unset fields empty and guarantees cFileName ends in a terminator,
  // since at most MAX_PATH - 1 characters are copied into it.
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = AttributesOf(st);
  // The creation time comes from st_ctim, the time of the last status change.
  data->ftCreationTime = ktn::FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  data->ftLastAccessTime = ktn::FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  data->ftLastWriteTime = ktn::FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  // Folders report size zero. Other sizes are split into halves: 5 GiB (0x140000000) gives high 1
  // and low 0x40000000.
  unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  std::wstring wide = CodePage::FromUtf8(name);
  wcsncpy(data->cFileName, wide.c_str(), MAX_PATH - 1);
}

// Compares case-insensitively through KtnFoldUpper, and '?' matches any one character. On a
// mismatch after a '*', matching restarts one character further into the name. For pattern "a*c"
// and name "abxc", the '*' first absorbs nothing, then "b", then "bx", and the final 'c' matches.
bool WildMatch(const wchar_t* p, const wchar_t* n) {
  // Iterative matcher with one back-tracking point per '*'.
  const wchar_t* star = nullptr;
  const wchar_t* resume = nullptr;
  while (*n) {
    if (*p == L'?' || (*p && *p != L'*' && KtnFoldUpper(*p) == KtnFoldUpper(*n))) {
      ++p;
      ++n;
    } else if (*p == L'*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == L'*') ++p;
  // Stars left at the end of the pattern match an empty rest.
  return *p == 0;
}

// Windows' rules on top of the plain wildcard match: "*.*" and a trailing
// ".*" also match names without a dot; a trailing '.' asks for names without one.
bool PatternMatches(const std::wstring& pattern, const std::wstring& name) {
  // Examples: "data.*" matches "data" through the second try without ".*", while "abc." matches
  // "abc" but not "abc.txt".
  if (pattern == L"*" || pattern == L"*.*") return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, L".*") == 0) {
    if (WildMatch(pattern.c_str(), name.c_str())) return true;
    return WildMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  }
  if (!pattern.empty() && pattern.back() == L'.' && pattern != L"." && pattern != L"..") {
    // With a trailing-dot pattern, a name containing a dot passes only if it is "." or "..".
    if (name.find(L'.') != std::wstring::npos) return name == L"." || name == L"..";
    return WildMatch(pattern.substr(0, pattern.size() - 1).c_str(), name.c_str());
  }
  return WildMatch(pattern.c_str(), name.c_str());
}

// Folds case first, then the shorter name sorts first. Names equal apart from case are ordered by
// raw comparison, so the order is total and sorting gives the same result each time.
int FoldCompare(const std::wstring& a, const std::wstring& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = KtnFoldUpper(a[i]), y = KtnFoldUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Holds the snapshot taken by FindFirstFileW; next is the index of the entry FindNextFileW
// returns.
class FindObject : public ktn::KernelObject {
 public:
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// Copies bytes through a 64 KiB stack buffer. If a read, a write or closing the destination fails,
// the partial destination is deleted and the first errno is reported. chmod sets the exact
// permission bits at the end, because the mode given to open applies only when creating and is
// reduced by the umask.
bool CopyContent(const std::string& from, const std::string& to, mode_t mode) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno, from);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
  if (out < 0) {
    int err = errno;
    close(in);
    return Fail(err, to);
  }
  char buf[65536];
  bool ok = true;
  int err = 0;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      err = errno;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        err = errno;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  // A failing close counts as a failed copy only if nothing failed earlier, so the first errno is
  // kept.
  if (close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(to.c_str());
    return Fail(err, to);
  }
  chmod(to.c_str(), mode & 07777);
  return true;
}

}  // namespace

namespace ktn {

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
  // FILETIME counts 100-nanosecond steps from 1601, so the offset in seconds to the Unix epoch is
  // added before scaling. Unix time 0 gives 116444736000000000.
  unsigned long long t = static_cast<unsigned long long>(seconds + 11644473600LL) * 10000000ULL +
                         static_cast<unsigned long long>(nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

long long UnixFromFileTime(const FILETIME& time) {
  unsigned long long t = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // Any part below one second is dropped.
  return static_cast<long long>(t / 10000000ULL) - 11644473600LL;
}

}  // namespace ktn

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  std::string native;
  if (!data || !MapPath(pattern, native, true)) return INVALID_HANDLE_VALUE;
  std::wstring text(pattern);
  // The last component is whatever follows the last separator of either kind.
  size_t sep = text.find_last_of(L"\\/");
  std::wstring last = sep == std::wstring::npos ? text : text.substr(sep + 1);
  // A bare drive such as "C:" has no component to match.
  if (text.size() == 2 && text[1] == L':') last.clear();
  if (last.empty()) {
    // A folder with a trailing separator, or a bare drive: nothing to find.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  // With no wildcard, a single stat gives one entry, named after the last native path component.
  if (last.find_first_of(L"*?") == std::wstring::npos) {
    struct stat st;
    if (stat(native.c_str(), &st) != 0) {
      Fail(errno, native);
      return INVALID_HANDLE_VALUE;
    }
    size_t slash = native.rfind('/');
    WIN32_FIND_DATAW entry;
    FillFindData(slash == std::string::npos ? native : native.substr(slash + 1), st, &entry);
    find->entries.push_back(entry);
  } else {
    // A native path with no slash is searched in the current folder.
    std::string folder = native.find('/') == std::string::npos ? std::string(".") : ktn::paths::Parent(native);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
      // A missing folder gives ERROR_PATH_NOT_FOUND, unlike an empty match, which gives
      // ERROR_FILE_NOT_FOUND below.
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, folder));
      return INVALID_HANDLE_VALUE;
    }
    std::vector<std::pair<std::wstring, WIN32_FIND_DATAW>> found;
    while (dirent* d = readdir(dir)) {
      std::wstring name = CodePage::FromUtf8(d->d_name);
      // Names of MAX_PATH characters or more are skipped, since cFileName cannot hold them.
      if (name.size() >= MAX_PATH || !PatternMatches(last, name)) continue;
      struct stat st;
      std::string full = folder + "/" + d->d_name;
      // stat follows links. lstat then keeps links whose target is gone, and entries both calls
      // reject are dropped.
      if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
      WIN32_FIND_DATAW entry;
      FillFindData(d->d_name, st, &entry);
      found.emplace_back(std::move(name), entry);
    }
    closedir(dir);
    // "." and ".." come first, then names in case-insensitive order. Later changes to the folder
    // are not seen by this handle.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      bool ad = a.first == L"." || a.first == L"..", bd = b.first == L"." || b.first == L"..";
      if (ad != bd) return ad;
      return FoldCompare(a.first, b.first) < 0;
    });
    for (auto& f : found) find->entries.push_back(f.second);
    if (find->entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  *data = find->entries[0];
  // The first entry is returned here, so FindNextFileW starts at index 1.
  find->next = 1;
  return ktn::RegisterHandle(find);
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
  auto find = ktn::LookupHandleAs<FindObject>(handle);
  if (!find || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Once every entry has been handed out, each further call reports ERROR_NO_MORE_FILES.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // Handles of any other kind are refused before CloseHandle sees them.
  if (!ktn::LookupHandleAs<FindObject>(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(handle);
}

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string native;
  if (!MapPath(path, native)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    Fail(errno, native);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string native;
  if (!MapPath(path, native)) return FALSE;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Fail(errno, native);
  // Only READONLY is honoured. Setting it clears every write bit, and clearing it adds back only
  // the owner's, so 0664 becomes 0444 and then 0644. chmod is skipped when nothing changes.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0) return Fail(errno, native);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!MapPath(path, native)) return FALSE;
  struct stat st;
  // Any existing entry, file or folder, gives ERROR_ALREADY_EXISTS.
  if (stat(native.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  std::string parent = ktn::paths::Parent(native);
  // Only an existing but unwritable parent is checked here; a missing parent is left to mkdir's
  // errno.
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !ktn::paths::IsWritableFolder(parent)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (mkdir(native.c_str(), 0777) != 0) return Fail(errno, native);
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string native;
  if (!MapPath(path, native)) return FALSE;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Fail(errno, native);
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(267);  // ERROR_DIRECTORY
    return FALSE;
  }
  if (rmdir(native.c_str()) != 0) return Fail(errno, native);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string native;
  if (!MapPath(path, native)) return FALSE;
  struct stat st;
  // lstat makes a symbolic link itself the thing deleted. Folders, read-only regular files and
  // entries in unwritable folders are refused with ERROR_ACCESS_DENIED.
  if (lstat(native.c_str(), &st) != 0) return Fail(errno, native);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) ||
      !ktn::paths::IsWritableFolder(ktn::paths::Parent(native))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(native.c_str()) != 0) return Fail(errno, native);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  std::string src, dst;
  if (!MapPath(from, src) || !MapPath(to, dst)) return FALSE;
  struct stat st, dt;
  if (stat(src.c_str(), &st) != 0) return Fail(errno, src);
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (stat(dst.c_str(), &dt) == 0) {
    if (failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(dt.st_mode) || !(dt.st_mode & S_IWUSR)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Copying a file onto itself is refused. CopyContent opens the destination with O_TRUNC, so it
    // would empty the source before reading it.
    if (st.st_dev == dt.st_dev && st.st_ino == dt.st_ino) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  } else if (!ktn::paths::IsWritableFolder(ktn::paths::Parent(dst))) {
    struct stat pt;
    // For a new destination, an existing but unwritable parent gives ERROR_ACCESS_DENIED and a
    // missing one gives ERROR_PATH_NOT_FOUND.
    SetLastError(stat(ktn::paths::Parent(dst).c_str(), &pt) == 0 ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!CopyContent(src, dst, st.st_mode)) return FALSE;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // Times are copied as a courtesy; a failure here does not fail the copy.
  utimensat(AT_FDCWD, dst.c_str(), times, 0);
  return TRUE;
}

namespace ktn::paths {

// Copies a file or a whole tree (for moves across file systems).
bool CopyTreeNative(const std::string& src, const std::string& dst) {
  // A symbolic link is not a folder here, so CopyContent copies the bytes of its target. An
  // existing destination folder is merged into. The walk goes on past failures and returns false
  // if any part failed, leaving the last error from that part.
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return Fail(errno, src);
  if (!S_ISDIR(st.st_mode)) return CopyContent(src, dst, st.st_mode);
  if (mkdir(dst.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST) return Fail(errno, dst);
  std::vector<std::string> names;
  if (!FolderEntries(src, names)) return Fail(errno, src);
  bool ok = true;
  for (const std::string& name : names) ok = CopyTreeNative(src + "/" + name, dst + "/" + name) && ok;
  return ok;
}

bool RemoveTreeNative(const std::string& path) {
  struct stat st;
  // A path that is already gone counts as removed.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  std::vector<std::string> names;
  if (!FolderEntries(path, names)) return false;
  bool ok = true;
  for (const std::string& name : names) ok = RemoveTreeNative(path + "/" + name) && ok;
  return rmdir(path.c_str()) == 0 && ok;
}

// Appends to names without clearing it and skips "." and "..". False means the folder could not be
// opened, with errno from opendir.
bool FolderEntries(const std::string& native, std::vector<std::string>& names) {
  DIR* dir = opendir(native.c_str());
  if (!dir) return false;
  while (dirent* d = readdir(dir))
    if (strcmp(d->d_name, ".") && strcmp(d->d_name, "..")) names.emplace_back(d->d_name);
  closedir(dir);
  return true;
}

bool MoveNative(const std::string& src, const std::string& dst, bool replace) {
  struct stat st, dt;
  if (lstat(src.c_str(), &st) != 0) return Fail(errno, src);
  if (lstat(dst.c_str(), &dt) == 0) {
    // A destination that is the same file as the source is allowed, which lets a name change only
    // in case. Otherwise an existing destination needs replace, must not be a folder and must have
    // its owner write bit.
    bool same = st.st_dev == dt.st_dev && st.st_ino == dt.st_ino;
    if (!same && (!replace || S_ISDIR(dt.st_mode))) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return false;
    }
    if (!same && !(dt.st_mode & S_IWUSR)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  if (rename(src.c_str(), dst.c_str()) == 0) return true;
  // A cross-device move copies and then removes the source. If the copy fails, the partial
  // destination is removed. A failure to remove the source still counts as a successful move.
  if (errno != EXDEV) return Fail(errno, dst);
  // Another file system: copy, then remove the source.
  if (!CopyTreeNative(src, dst)) {
    RemoveTreeNative(dst);
    return false;
  }
  RemoveTreeNative(src);
  return true;
}
}  // namespace ktn::paths

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string src, dst;
  if (!MapPath(from, src) || !MapPath(to, dst)) return FALSE;
  // MOVEFILE_REPLACE_EXISTING is the only flag read; the copy fallback applies in every case.
  return ktn::paths::MoveNative(src, dst, (flags & MOVEFILE_REPLACE_EXISTING) != 0) ? TRUE : FALSE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && *env ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  std::wstring wide = CodePage::FromUtf8(dir);
  // On success, returns the length without the terminator. When the buffer is null or too small,
  // returns the size needed including it: "/tmp/" gives 5, and with size 5 the call returns 6.
  if (!buffer || size <= wide.size()) return static_cast<DWORD>(wide.size() + 1);
  wcscpy(buffer, wide.c_str());
  return static_cast<DWORD>(wide.size());
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name) {
  if (!folder || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring base(folder);
  if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
  std::wstring pre = prefix ? std::wstring(prefix).substr(0, 3) : std::wstring();
  // A nonzero unique only builds the name from its low 16 bits and returns unique, creating no
  // file. Zero starts from the process id and the time and tries up to 65536 numbers, claiming the
  // first free name with O_EXCL.
  UINT start = unique ? unique & 0xFFFF : static_cast<UINT>((getpid() ^ static_cast<UINT>(time(nullptr))) & 0xFFFF);
  for (UINT i = 0; i < 0x10000; ++i) {
    // Zero is never used and becomes 1: start 0xFFFF with i of 1 wraps to 0, so 1 is tried.
    UINT n = ((start + i) & 0xFFFF) ? (start + i) & 0xFFFF : 1;
    wchar_t hex[8];
    // Upper-case hex without padding, so prefix "ktn" and n 0x1A2 give "ktn1A2.tmp".
    swprintf(hex, 8, L"%X", n);
    std::wstring candidate = base + pre + hex + L".tmp";
    if (unique) {
      if (candidate.size() >= MAX_PATH) break;
      wcscpy(name, candidate.c_str());
      return unique;
    }
    std::string native;
    if (!MapPath(candidate.c_str(), native)) return 0;
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      // A name too long for callers is removed again, and the search ends with
      // ERROR_FILENAME_EXCED_RANGE.
      if (candidate.size() >= MAX_PATH) {
        unlink(native.c_str());
        break;
      }
      wcscpy(name, candidate.c_str());
      return n;
    }
    // Any error other than a name already taken ends the search.
    if (errno != EEXIST) {
      Fail(errno, native);
      return 0;
    }
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return 0;
}

// A null path gives FALSE; any separator or colon makes the path more than a plain name.
BOOL PathIsFileSpecW(LPCWSTR path) {
  if (!path) return FALSE;
  for (; *path; ++path)
    if (*path == L'\\' || *path == L'/' || *path == L':') return FALSE;
  return TRUE;
}

// "C:\\dir\\name.ext" gives drive "C:", dir "\\dir\\", fname "name" and ext ".ext". Each output is
// cut to its _MAX_ size. The dot is searched only after the last separator, so "a.b\\c" has no
// extension.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  if (drive) *drive = 0;
  if (dir) *dir = 0;
  if (fname) *fname = 0;
  if (ext) *ext = 0;
  if (!path) return;
  std::wstring p(path);
  size_t pos = 0;
  if (p.size() >= 2 && p[1] == L':') {
    if (drive) wcsncpy(drive, p.substr(0, 2).c_str(), _MAX_DRIVE), drive[2] = 0;
    pos = 2;
  }
  size_t lastSep = p.find_last_of(L"\\/");
  size_t nameStart = pos;
  if (lastSep != std::wstring::npos && lastSep >= pos) {
    std::wstring d = p.substr(pos, lastSep + 1 - pos).substr(0, _MAX_DIR - 1);
    if (dir) wcscpy(dir, d.c_str());
    nameStart = lastSep + 1;
  }
  std::wstring rest = p.substr(nameStart);
  size_t dot = rest.rfind(L'.');
  std::wstring name = dot == std::wstring::npos ? rest : rest.substr(0, dot);
  std::wstring e = dot == std::wstring::npos ? std::wstring() : rest.substr(dot);
  if (fname) wcscpy(fname, name.substr(0, _MAX_FNAME - 1).c_str());
  if (ext) wcscpy(ext, e.substr(0, _MAX_EXT - 1).c_str());
}

namespace ktn {

std::FILE* OpenNamelessFile(const std::string& folder) {
#ifdef O_TMPFILE
  // Named later through the process's own list of open files: without it, no nameless file.
  static const bool nameable = access("/proc/self/fd", X_OK) == 0;
  // Returns null when the folder or system offers no O_TMPFILE, so callers must be ready to write
  // a named file instead.
  if (!nameable) return nullptr;
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  // Unbuffered, so every write reaches the descriptor at once.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
#else
  (void)folder;
  return nullptr;
#endif
}

namespace {
#ifdef O_TMPFILE
// Whether the system names an open file by its descriptor alone (a process may name the files
// it opened itself so on newer kernels), rather than through the process's list of open files.
std::atomic<bool> g_namesByDescriptor{true};

// Links the open file under name; errno as linkat leaves it.
bool LinkOpenFile(int fd, const char* name) {
  // The first refusal of the descriptor-only form, followed by success through /proc, clears the
  // flag, so later calls go straight to /proc. Relaxed order is enough because a stale value only
  // costs one extra failed try.
  if (g_namesByDescriptor.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
    // (a kernel that refuses reports the file missing or the call not permitted)
    if (errno != ENOENT && errno != EPERM) return false;
  }
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) != 0) return false;
  g_namesByDescriptor.store(false, std::memory_order_relaxed);
  return true;
}
#endif
}  // namespace

// Flushes and checks the stream first so that a file with write errors is never given a name. If
// nothing stands at target, the file is linked there directly. Otherwise it is linked at beside
// and renamed over target, so target changes in a single step. When besideMayHoldLeftover is set,
// a leftover at beside is removed after a direct link.
bool NameNamelessFile(std::FILE* file, const std::string& target, const std::string& beside,
                      bool besideMayHoldLeftover) {
#ifdef O_TMPFILE
  if (!file || std::fflush(file) != 0 || std::ferror(file)) return false;
  const int fd = fileno(file);
  if (LinkOpenFile(fd, target.c_str())) {
    if (besideMayHoldLeftover) std::remove(beside.c_str());
    return true;
  }
  if (errno != EEXIST) return false;
  // Something stands there: replaced by the whole file, named beside it first.
  std::remove(beside.c_str());
  if (!LinkOpenFile(fd, beside.c_str())) return false;
  if (std::rename(beside.c_str(), target.c_str()) == 0) return true;
  // When the rename fails the extra name is removed again, so the file stays nameless and target
  // is untouched.
  std::remove(beside.c_str());
  return false;
#else
  (void)file, (void)target, (void)beside, (void)besideMayHoldLeftover;
  return false;
#endif
}

}  // namespace ktn
