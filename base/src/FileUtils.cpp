/*
 * Windows file and folder helpers built on Win32, the shell and MFC. Copies, deletes and renames
 * go through SHFileOperation, which takes double-NUL path lists built by ShellList. Path queries
 * go through _tsplitpath, and text longer than MAX_PATH is refused. ListFolder serves the file and
 * folder listing functions. ReadText decodes whole files into trimmed line arrays,
 * WriteStringArrayToTextFile writes through a temporary file, and the INI helpers wrap the private
 * profile API.
 */
#include "FileUtils.h"

#include "MfcUtils.h"

#include <string>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Removes every trailing slash or backslash, so "C:\data\\" becomes "C:\data".
void CutTrailingSeparators(CString& s) {
  while (!s.IsEmpty() && IsSeparator(s[s.GetLength() - 1])) s.Truncate(s.GetLength() - 1);
}

// A path list for the shell: the path and two NULs.
std::wstring ShellList(LPCTSTR path) {
  // The string owns the list, so it must outlive the SHFileOperation call that points into it.
  std::wstring list(path ? path : L"");
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

bool ShellCopy(LPCTSTR from, LPCTSTR to, bool bOverwrite) {
  std::wstring src = ShellList(from), dst = ShellList(to);
  SHFILEOPSTRUCT op{};
  op.hwnd = nullptr;
  op.wFunc = FO_COPY;
  op.pFrom = src.c_str();
  op.pTo = dst.c_str();
  // No progress, error or folder UI is shown; overwrite confirmation is suppressed only when
  // bOverwrite is set.
  op.fFlags = FOF_SILENT | FOF_FILESONLY | FOF_NOERRORUI | (bOverwrite ? FOF_NOCONFIRMATION : 0);
  op.hNameMappings = nullptr;
  op.lpszProgressTitle = _T("");
  return SHFileOperation(&op) == 0;
}

// Path texts are handled in buffers of MAX_PATH characters: a longer path
// (or an empty one) is refused.
bool FitsPath(LPCTSTR path) { return path && *path && wcslen(path) < MAX_PATH; }

// Buffers sized by the CRT limits that _tsplitpath writes into.
struct PathParts {
  TCHAR drive[_MAX_DRIVE];
  TCHAR dir[_MAX_DIR];
  TCHAR fname[_MAX_FNAME];
  TCHAR ext[_MAX_EXT];
};

bool SplitPath(LPCTSTR path, PathParts& parts) {
  if (!FitsPath(path)) return false;
  _tsplitpath(path, parts.drive, parts.dir, parts.fname, parts.ext);
  return true;
}

enum class ListKind { Files, Dirs };

// Clears arrNames first and returns the number of entries added; it returns 0 when the search
// finds nothing.
int ListFolder(LPCTSTR lpszPath, CStringArray& arrNames, LPCTSTR lpszPattern, LPCTSTR lpszExt, bool bFullName,
               ListKind kind) {
  arrNames.RemoveAll();
  CString ext(lpszExt);
  // Leading dots are dropped, so ".txt" and "txt" give the same search; "C:\data\" with no pattern
  // becomes "C:\data\*.txt".
  ext.TrimLeft(L'.');
  CString folder(lpszPath);
  CutTrailingSeparators(folder);
  CString search;
  search.Format(_T("%s\\%s.%s"), folder.GetString(), lpszPattern ? lpszPattern : _T("*"), ext.GetString());
  WIN32_FIND_DATA fd;
  HANDLE hFind = FindFirstFile(search, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return 0;
  CString ending = _T(".") + ext;
  do {
    CString name(fd.cFileName);
    bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (kind == ListKind::Files) {
      // Regular files are the entries with the archive attribute.
      if (isDir || !(fd.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE)) continue;
      // Strips only from the last dot: "a.b.txt" lists as "a.b".
      if (!bFullName) {
        int dot = name.ReverseFind(L'.');
        if (dot >= 0) name = name.Left(dot);
      }
      arrNames.Add(name);
    } else {
      if (!isDir || name == _T(".") || name == _T("..")) continue;
      // A folder loses the extension only when its name ends with it, compared without regard to
      // case.
      if (!bFullName && name.GetLength() >= ending.GetLength() &&
          name.Right(ending.GetLength()).CompareNoCase(ending) == 0)
        name = name.Left(name.GetLength() - ending.GetLength());
      arrNames.Add(name);
    }
  } while (FindNextFile(hFind, &fd));
  FindClose(hFind);
  return static_cast<int>(arrNames.GetSize());
}

// Reads the whole file at once and splits it into lines. arrLines is cleared only after a
// successful read, so on an open or read failure it keeps its old content.
OV::FO_ErrorStatus ReadText(LPCTSTR lpszFile, CStringArray& arrLines, bool bSkipComment, LPCTSTR lpszMsg, HWND hWnd,
                            bool bKeepEmpty) {
  CFile file;
  if (!lpszFile || !file.Open(lpszFile, CFile::modeRead | CFile::shareDenyNone)) {
    if (lpszMsg) MfcUtils::ShowMessage(hWnd, lpszMsg, _T("X"));
    return OV::FO_ReadFailed;
  }
  std::string bytes;
  try {
    ULONGLONG length = file.GetLength();
    bytes.resize(static_cast<size_t>(length));
    UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    bytes.resize(got);
    file.Close();
  } catch (CFileException* e) {
    // MFC throws heap exceptions that the catcher must Delete.
    e->Delete();
    file.Abort();
    if (lpszMsg) MfcUtils::ShowMessage(hWnd, lpszMsg, _T("X"));
    return OV::FO_ReadFailed;
  }
  arrLines.RemoveAll();
  CodePage::TextEncoding encoding;
  std::wstring text = CodePage::DecodeText(bytes, &encoding);
  // A line longer than this in the file's own encoding fails the whole read and leaves arrLines
  // empty.
  const size_t kMaxLineBytes = 4094;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find(L'\n', start);
    std::wstring body = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
    // The limit holds for the line's bytes in the file (without its line break).
    if (!body.empty() && body.back() == L'\r') body.pop_back();
    size_t lineBytes = encoding == CodePage::TextEncoding::Utf8 || encoding == CodePage::TextEncoding::Utf8Bom
                           ? CodePage::ToUtf8(body).size()
                           : CodePage::ToAnsi(body).size();
    if (lineBytes > kMaxLineBytes) {
      arrLines.RemoveAll();
      return OV::FO_ReadFailed;
    }
    CString line(body);
    line.Trim(_T("\r\n\t "));
    // Comment markers are tested after trimming, so an indented "  ; note" is also skipped.
    bool comment = bSkipComment && (line.Left(2) == _T("//") || line.Left(1) == _T(";"));
    if (!comment && (bKeepEmpty || !line.IsEmpty())) arrLines.Add(line);
    if (nl == std::wstring::npos) break;
    start = nl + 1;
    // With bKeepEmpty, "a\n\nb\n" gives "a", "", "b", "" and the final line break adds the last
    // empty entry; without it, the result is "a", "b".
    if (start == text.size() && bKeepEmpty) arrLines.Add(CString());
  }
  return OV::FO_Success;
}

}  // namespace

namespace FileUtils {

// Null or empty paths count as missing.
bool IsExist(LPCTSTR lpszPath) {
  if (!lpszPath || !*lpszPath) return false;
  WIN32_FIND_DATA fd;
  HANDLE hFind = FindFirstFile(lpszPath, &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    FindClose(hFind);
    return true;
  }
  // When the path itself is not found, it still counts as existing if a search for entries inside
  // it (path\*) finds any.
  CString all(lpszPath);
  all += _T("\\*");
  hFind = FindFirstFile(all, &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    FindClose(hFind);
    return true;
  }
  return false;
}

// strDir must end in a separator, since the probe name is appended directly. Any failure to create
// the probe, such as a missing folder, answers true.
bool IsDirReadOnly(CString strDir) {
  CString probe = strDir + _T("~!@#$%^&.$$$");
  CFile file;
  if (file.Open(probe, CFile::modeCreate | CFile::modeWrite)) {
    file.Abort();
    DeleteFile(probe);
    return false;
  }
  return true;
}

bool MkMDir(CString strPath) {
  if (strPath.IsEmpty() || !IsSeparator(strPath[strPath.GetLength() - 1])) strPath += _T("\\");
  // Every prefix that ends before a separator is a level: "C:\a\b" gives "C:", "C:\a" and
  // "C:\a\b".
  CStringArray levels;
  for (int i = 0; i < strPath.GetLength(); ++i)
    if (IsSeparator(strPath[i])) levels.Add(strPath.Left(i));
  INT_PTR first;
  if (strPath.GetLength() >= 2 && IsSeparator(strPath[0]) && IsSeparator(strPath[1])) {
    if (levels.GetSize() < 4) return false;
    first = 4;  // the empty text, the lone separator, the server and the share
  } else if (IsSeparator(strPath[0]) || (strPath.GetLength() >= 2 && strPath[1] == _T(':'))) {
    if (levels.GetSize() < 1) return false;
    first = 1;  // the root or the drive: there already
  } else {
    first = 0;  // a relative path: from its first level on, below the current folder
  }
  // A path with nothing to create past the skipped levels, such as "C:\", answers false.
  if (levels.GetSize() <= first) return false;
  for (INT_PTR i = first; i < levels.GetSize(); ++i) {
    // A level that exists as a file stops the walk with false; folders that already exist are
    // passed over.
    DWORD attributes = GetFileAttributes(levels[i]);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (!CreateDirectory(levels[i], nullptr)) return false;
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return false;
    }
  }
  return true;
}

CString GetModuleFilePath(HINSTANCE hInstance) {
  TCHAR path[MAX_PATH] = {0};
  GetModuleFileName(hInstance, path, MAX_PATH);
  PathParts parts;
  if (!SplitPath(path, parts)) return CString();
  // The folder keeps its trailing separator: "C:\app\bin\x.exe" gives "C:\app\bin\".
  return CString(parts.drive) + parts.dir;
}

int GetPathFiles(LPCTSTR lpszPath, CStringArray& arrNames, LPCTSTR lpszPattern, LPCTSTR lpszExt, bool bFullName) {
  return ListFolder(lpszPath, arrNames, lpszPattern, lpszExt, bFullName, ListKind::Files);
}

int GetPathDirs(LPCTSTR lpszPath, CStringArray& arrNames, LPCTSTR lpszPattern, LPCTSTR lpszExt, bool bFullName) {
  return ListFolder(lpszPath, arrNames, lpszPattern, lpszExt, bFullName, ListKind::Dirs);
}

CString GetFileName(LPCTSTR lpszPath) {
  PathParts parts;
  if (!SplitPath(lpszPath, parts)) return CString();
  return CString(parts.fname) + parts.ext;
}

CString GetFileTitle(LPCTSTR lpszPath) {
  PathParts parts;
  if (!SplitPath(lpszPath, parts)) return CString();
  return CString(parts.fname);
}

// Only the last extension, without its dot: "a.tar.gz" gives "gz".
CString GetFileExt(LPCTSTR lpszPath) {
  PathParts parts;
  if (!SplitPath(lpszPath, parts)) return CString();
  CString ext(parts.ext);
  return ext.IsEmpty() ? ext : ext.Mid(1);
}

CString GetFilePath(LPCTSTR lpszPath) {
  PathParts parts;
  if (!SplitPath(lpszPath, parts)) return CString();
  return CString(parts.drive) + parts.dir;
}

bool RemoveReadOnlyAttribute(LPCTSTR lpszPath) {
  if (!lpszPath || !*lpszPath) return false;
  DWORD attributes = GetFileAttributes(lpszPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributes(lpszPath, attributes & ~FILE_ATTRIBUTE_READONLY);
  return true;
}

// FOF_ALLOWUNDO sends the entries to the recycle bin; without it they are removed at once.
bool DeleteFiles(LPCTSTR lpszPath, bool bToRecycleBin) {
  if (!FitsPath(lpszPath)) return false;
  std::wstring from = ShellList(lpszPath);
  SHFILEOPSTRUCT op{};
  op.hwnd = nullptr;
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.pTo = nullptr;
  op.fFlags = FOF_NOCONFIRMATION | (bToRecycleBin ? FOF_ALLOWUNDO : 0);
  int result = SHFileOperation(&op);
  // A user-cancelled part counts as failure even when the shell returns 0.
  return result == 0 && !op.fAnyOperationsAborted;
}

bool DeleteTree(LPCTSTR lpszPath, bool bToRecycleBin) {
  CString path(lpszPath);
  CutTrailingSeparators(path);
  // A path that is already gone counts as deleted.
  if (!IsExist(path)) return true;
  return DeleteFiles(path, bToRecycleBin);
}

bool DelTree(LPCTSTR lpszPath) { return DeleteTree(lpszPath, false); }

// Empty source or destination answers true with nothing copied. The copy lands in dest plus the
// source's last folder name: "D:\in\set" into "E:\out" goes to "E:\out\set".
bool CopyFiles(OV::CopyFilesStruct cfs) {
  if (cfs.strSrcFolder.IsEmpty() || cfs.strDestFolder.IsEmpty()) return true;
  CString src = cfs.strSrcFolder, dest = cfs.strDestFolder;
  CutTrailingSeparators(src);
  CutTrailingSeparators(dest);
  int sep = std::max(src.ReverseFind(L'\\'), src.ReverseFind(L'/'));
  CString target = dest + _T("\\") + src.Mid(sep + 1);
  bool ok = true;

  auto copyListed = [&]() {
    MkMDir(target);
    for (INT_PTR i = 0; i < cfs.pFileNames->GetSize(); ++i) {
      CString from = src + _T("\\") + cfs.pFileNames->GetAt(i);
      CString to = target;
      if (cfs.pNewNames && i < cfs.pNewNames->GetSize())
        to += _T("\\") + cfs.pNewNames->GetAt(i);
      else
        to += _T("\\") + cfs.pFileNames->GetAt(i);
      if (!ShellCopy(from, to, cfs.bOverwrite)) ok = false;
    }
  };

  // Each subfolder is copied by a nested call that sets only the folders and flags; the listed
  // files are copied after.
  if (cfs.bRecursive && cfs.pFileNames) {
    WIN32_FIND_DATA fd;
    HANDLE hFind = FindFirstFile(src + _T("\\*"), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
      do {
        CString name(fd.cFileName);
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == _T(".") || name == _T("..")) continue;
        OV::CopyFilesStruct sub;
        sub.strSrcFolder = src + _T("\\") + name;
        sub.strDestFolder = target;
        sub.bOverwrite = cfs.bOverwrite;
        sub.bRecursive = cfs.bRecursive;
        if (!CopyFiles(sub)) ok = false;
      } while (FindNextFile(hFind, &fd));
      FindClose(hFind);
    }
    copyListed();
  } else if (cfs.bRecursive) {
    // The shell copies the whole source folder into dest, subfolders included.
    MkMDir(dest);
    if (!ShellCopy(src, dest, cfs.bOverwrite)) ok = false;
  } else if (cfs.pFileNames) {
    // The listed files go into target, each renamed by pNewNames when it has an entry at the same
    // index.
    copyListed();
  } else {
    // Without names, every file directly in the source is copied; subfolders are skipped.
    MkMDir(target);
    WIN32_FIND_DATA fd;
    HANDLE hFind = FindFirstFile(src + _T("\\*.*"), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
      do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!ShellCopy(src + _T("\\") + fd.cFileName, target, cfs.bOverwrite)) ok = false;
      } while (FindNextFile(hFind, &fd));
      FindClose(hFind);
    }
  }
  return ok;
}

// Only the folders and overwrite flag are set; every other field stays at the struct's defaults.
bool CopyTree(CString strFrom, CString strTo, bool bOverwrite) {
  OV::CopyFilesStruct cfs;
  cfs.strSrcFolder = strFrom;
  cfs.strDestFolder = strTo;
  cfs.bOverwrite = bOverwrite;
  return CopyFiles(cfs);
}

// The destination's folder is created first; a bare file name gives an empty folder, so nothing is
// created.
bool CopyFile(LPCTSTR lpszFrom, LPCTSTR lpszTo, bool bOverwrite) {
  CString folder = GetFilePath(lpszTo);
  if (!folder.IsEmpty()) MkMDir(folder);
  return ShellCopy(lpszFrom, lpszTo, bOverwrite);
}

bool RenameTree(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
  if (!FitsPath(lpszFrom) || !lpszTo || !*lpszTo) return false;
  std::wstring from = ShellList(lpszFrom), to = ShellList(lpszTo);
  SHFILEOPSTRUCT op{};
  op.wFunc = FO_RENAME;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_NOCONFIRMATION;
  return SHFileOperation(&op) == 0;
}

bool IsValidFileName(LPCTSTR lpszName) {
  if (!lpszName || !PathIsFileSpec(lpszName)) return false;
  CString path;
  path.Format(_T("c:\\%s"), lpszName);
  CFile file;
  CFileException error;
  if (file.Open(path, CFile::modeRead, &error)) {
    file.Abort();
    return true;
  }
  return error.m_cause != CFileException::badPath;
}

OV::FO_ErrorStatus ReadTextFileToStringArray(LPCTSTR lpszFile, CStringArray& arrLines, bool bSkipComment,
                                             LPCTSTR lpszMsg, HWND hWnd) {
  return ReadText(lpszFile, arrLines, bSkipComment, lpszMsg, hWnd, false);
}

OV::FO_ErrorStatus ReadTextFileToStringArray2(LPCTSTR lpszFile, CStringArray& arrLines, bool bSkipComment,
                                              LPCTSTR lpszMsg, HWND hWnd) {
  return ReadText(lpszFile, arrLines, bSkipComment, lpszMsg, hWnd, true);
}

// The answer is FO_FileExists when bKeepExisting is set and the file is present; nothing is
// written then.
OV::FO_ErrorStatus WriteStringArrayToTextFile(LPCTSTR lpszFile, CStringArray& arrLines, bool bKeepExisting) {
  if (!lpszFile || !*lpszFile) return OV::FO_CreateFailed;
  if (GetFileAttributes(lpszFile) != INVALID_FILE_ATTRIBUTES && bKeepExisting) return OV::FO_FileExists;
  // The new text goes to a temporary file beside the old one, which it
  // replaces only once it is complete: a failed write loses nothing.
  CString folder = GetFilePath(lpszFile);
  TCHAR temp[MAX_PATH];
  // The temporary file sits in the target's folder, or the current folder for a bare name, and
  // GetTempFileName creates it empty.
  if (!GetTempFileName(folder.IsEmpty() ? _T(".") : folder.GetString(), _T("txt"), 0, temp)) return OV::FO_CreateFailed;
  CStdioFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
    DeleteFile(temp);
    return OV::FO_CreateFailed;
  }
  try {
    for (INT_PTR i = 0; i < arrLines.GetSize(); ++i) {
      CString line = arrLines[i];
      // Trailing blanks are removed. In text mode, each "\n" is written as a CR LF pair.
      line.TrimRight();
      line += _T("\n");
      file.WriteString(line);
    }
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    file.Abort();
    DeleteFile(temp);
    return OV::FO_CreateFailed;
  }
  // Copying is allowed as well, so the replacement also works when the target is on another
  // volume.
  if (!MoveFileEx(temp, lpszFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    DeleteFile(temp);
    return OV::FO_CreateFailed;
  }
  return OV::FO_Success;
}

// When arrKeys is empty it is filled with every key of the section first. Missing keys read as
// empty text, values longer than the buffer are cut short, and the answer is always true.
bool ReadIni(LPCTSTR lpszSection, CStringArray& arrKeys, CStringArray& arrValues, LPCTSTR lpszIniFile) {
  const DWORD kBufferSize = 4096;
  std::wstring buffer(kBufferSize, L'\0');
  arrValues.RemoveAll();
  // With a null key name the profile call returns all key names as a double-NUL list, which
  // Get00Strings splits.
  if (arrKeys.GetSize() == 0) {
    GetPrivateProfileString(lpszSection, nullptr, _T(""), buffer.data(), kBufferSize, lpszIniFile);
    MfcUtils::Get00Strings(buffer.c_str(), arrKeys);
  }
  for (INT_PTR i = 0; i < arrKeys.GetSize(); ++i) {
    GetPrivateProfileString(lpszSection, arrKeys[i], _T(""), buffer.data(), kBufferSize, lpszIniFile);
    arrValues.Add(buffer.c_str());
  }
  return true;
}

// With bUpperKey, keys differing only in case collapse into one entry, and the later value wins;
// the answer is false when the section gives nothing.
bool ReadIni(LPCTSTR lpszSection, CMapStringToString& mapValues, LPCTSTR lpszIniFile, bool bUpperKey) {
  mapValues.RemoveAll();
  CStringArray keys, values;
  ReadIni(lpszSection, keys, values, lpszIniFile);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString key = keys[i];
    if (bUpperKey) key.MakeUpper();
    mapValues.SetAt(key, values[i]);
  }
  return !mapValues.IsEmpty();
}

bool WriteIni(LPCTSTR lpszSection, const CStringArray& arrKeys, const CStringArray& arrValues, LPCTSTR lpszIniFile) {
  // A key without a value of the same index is not written. Every key is
  // tried even after a failure; the answer is false when any was not written.
  INT_PTR count = std::min(arrKeys.GetSize(), arrValues.GetSize());
  bool written = true;
  for (INT_PTR i = 0; i < count; ++i)
    if (!WritePrivateProfileString(lpszSection, arrKeys[i], arrValues[i], lpszIniFile)) written = false;
  // A call with all null arguments flushes the system's cached copy of the file, so the new values
  // reach the disk.
  WritePrivateProfileString(nullptr, nullptr, nullptr, lpszIniFile);
  return written;
}

}  // namespace FileUtils
