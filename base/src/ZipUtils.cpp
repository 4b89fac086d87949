/*
 * Unpacks a zip archive into a folder and packs a folder tree into a zip archive, both through the
 * ZipLayer calls. ExtractZipToDir checks each entry's name before writing it, collects the names
 * written, and stops at the first entry that fails. CompressFilesToZip creates the archive, then
 * walks the source folder recursively, adding each folder before its contents. Extraction returns
 * the first failing entry's code, otherwise the close call's; packing returns the writer's close
 * code.
 */
#include "ZipUtils.h"

#include "FileUtils.h"
#include "ZipLayer.h"

namespace {

// The folder with its trailing backslashes cut and one appended.
CString FolderOf(CString folder) {
  // TrimRight cuts any run of '\' and '/', so "C:\out//" becomes "C:\out\" and "." becomes ".\".
  folder.TrimRight(L"\\/");
  return folder + L"\\";
}

// Whether an entry name stays below the target folder: no absolute, drive or
// UNC name, no ".." part.
bool StaysInside(const CString& name) {
  // Any colon rejects the name, so "C:a.txt" fails as well as "C:/x".
  if (name.IsEmpty() || name[0] == L'/' || name[0] == L'\\' || name.Find(L':') >= 0) return false;
  int start = 0;
  // Tokenize skips empty parts and sets start to -1 after the last one, so "a//b" yields "a" and
  // "b". Only whole parts are compared: "a/../b" fails and "a/b..c" passes.
  CString part = name.Tokenize(L"/\\", start);
  while (start >= 0) {
    if (part == L"..") return false;
    part = name.Tokenize(L"/\\", start);
  }
  return true;
}

// source ends with '\'. relative is empty or ends with '\', so source + relative is always a
// folder path. Recursion goes as deep as the folder tree.
void Walk(ZipLayer::HZIPWRITE writer, const CString& source, const CString& relative, const CString& archive) {
  WIN32_FIND_DATAW data;
  // If the folder cannot be listed, it adds nothing.
  HANDLE find = FindFirstFileW(source + relative + L"*.*", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    CString name = data.cFileName;
    // Without this skip, the walk would recurse into the same folder and its parent forever.
    if (name == L"." || name == L"..") continue;
    CString entry = relative + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ZipLayer::AddFolder(writer, entry);
      Walk(writer, source, entry + L"\\", archive);
    } else {
      CString full = source + entry;
      // The archive may sit inside the source folder (the target defaults to the source), so the
      // half-written archive file would otherwise be found and added.
      if (ktn::paths::Native(full.str()) == ktn::paths::Native(archive.str())) continue;  // not into itself
      ZipLayer::AddFile(writer, entry, full);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace

namespace ZipUtils {

DWORD ExtractZipToDir(LPCTSTR lpszZipFile, CStringArray& arrNames, LPCTSTR lpszTargetFolder) {
  // Cleared first, so after a failure the array lists only the entries written before it.
  arrNames.RemoveAll();
  CString zipFile = lpszZipFile ? lpszZipFile : L"";
  CString target = lpszTargetFolder ? lpszTargetFolder : L"";
  if (target.IsEmpty()) target = FileUtils::GetFilePath(zipFile);
  // An archive named without a folder lies in the current one: it is unpacked there.
  if (target.IsEmpty()) target = L".";
  target = FolderOf(target);
  // Tested before MkMDir, since afterwards the folder always exists.
  const bool targetThere = FileUtils::IsExist(target);
  FileUtils::MkMDir(target);

  ZipLayer::HZIPREAD reader = nullptr;
  int rc = ZipLayer::OpenArchive(zipFile, reader);
  if (rc != 0) return static_cast<DWORD>(rc);
  // Told only when this call made the folder.
  if (!targetThere) ZipLayer::NoteFolderMade(reader, target);
  int count = 0;
  ZipLayer::GetEntryCount(reader, count);
  DWORD result = 0;
  for (int i = 0; i < count; ++i) {
    ZipLayer::EntryInfo info;
    rc = ZipLayer::GetEntryInfo(reader, i, info);
    // Links and names that would leave the target, such as "../x.txt", get ZIP_ERROR_UNSAFE_ENTRY
    // before anything is written.
    if (rc == 0 && (info.isLink || !StaysInside(info.name))) rc = static_cast<int>(ZIP_ERROR_UNSAFE_ENTRY);
    if (rc == 0) {
      rc = ZipLayer::ExtractEntry(reader, i, target + info.name);
    }
    if (rc != 0) {
      result = static_cast<DWORD>(rc);
      break;
    }
    arrNames.Add(info.name);
  }
  // Runs after a break too; its code is returned only when every entry succeeded.
  int closed = ZipLayer::CloseArchive(reader);
  return result != 0 ? result : static_cast<DWORD>(closed);
}

DWORD CompressFilesToZip(LPCTSTR lpszSourceFolder, LPCTSTR lpszZipFileName, LPCTSTR lpszTargetFolder) {
  CString source = FolderOf(lpszSourceFolder ? lpszSourceFolder : L"");
  // With a null or empty target, the archive lands in the source folder, which is why Walk skips
  // it.
  CString target = lpszTargetFolder && *lpszTargetFolder ? FolderOf(lpszTargetFolder) : source;
  FileUtils::MkMDir(target);
  CString archive;
  archive.Format(L"%s%s", static_cast<LPCTSTR>(target), lpszZipFileName ? lpszZipFileName : L"");
  ZipLayer::HZIPWRITE writer = nullptr;
  int rc = ZipLayer::CreateArchive(archive, writer);
  if (rc != 0) return static_cast<DWORD>(rc);
  Walk(writer, source, L"", archive);
  return static_cast<DWORD>(ZipLayer::CloseWriter(writer));
}

}  // namespace ZipUtils
