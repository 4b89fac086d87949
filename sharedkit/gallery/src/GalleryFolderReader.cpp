/*
 * Maps gallery items and folders onto a root directory. An item is a relative name such as
 * "Pipes\Valves\Gate" backed by a .dwg and a .sld of the same title. Local listings are merged
 * with names from the internet gallery reader that m_bOnline selects. Init must run first: it
 * fixes m_strGallery and m_strRoot, which ends in a separator and is prefixed to every path built
 * here. The operations that change files first test folder and name with the GalleryNames checks,
 * and report failures through an optional 260-character error buffer. Items are also copied as
 * block records into the host's working drawing and created from the user's drawing selection.
 */
#include "GalleryFolderReader.h"

#include "cad/AcDbBlockReference.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbHostApplicationServices.h"

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "GalleryNames.h"
#include "InternetGalleryReader.h"
#include "SharedkitUtils.h"
#include "StringUtils.h"

namespace {

// Copies at most 259 characters and always writes the terminator at index 259, so a non-null
// buffer must hold at least 260 TCHARs; a null buffer is skipped, which lets callers pass nullptr.
void SetError(LPTSTR buffer, LPCTSTR text) {
  if (!buffer) return;
  _tcsncpy(buffer, text, 259);
  buffer[259] = 0;
}

// folder + "\" + name, without a leading "\".
CString Join(LPCTSTR lpszFolder, LPCTSTR lpszName) {
  // Null parts count as empty, and only leading separators are trimmed: Join("", "Gate") gives
  // "\Gate" and then "Gate"; Join("Pipes", "Gate") gives "Pipes\Gate".
  CString path = CString(lpszFolder ? lpszFolder : _T("")) + _T("\\") + (lpszName ? lpszName : _T(""));
  path.TrimLeft(_T('\\'));
  return path;
}

// A folder path given to an operation: the root ("") or a path that stays below it.
bool IsSafeFolder(LPCTSTR lpszFolder) {
  CString folder = lpszFolder ? lpszFolder : _T("");
  // A trailing separator is dropped first, so "Pipes\" is tested as "Pipes"; the root itself ("")
  // is accepted here without going through IsSafeRelativePath.
  folder.TrimRight(_T('\\'));
  return folder.IsEmpty() || GalleryNames::IsSafeRelativePath(folder);
}

// Returns false so a caller can end with "return Refuse(error)".
bool Refuse(LPTSTR lpszError) {
  SetError(lpszError, _T("名称无效！"));
  return false;
}

void WithTrailingSeparator(CString& path) {
  // Both kinds of separator are trimmed before one "\" is added, so "C:\G//" becomes "C:\G\" and a
  // path never ends with two.
  path.TrimRight(_T("\\/"));
  path += _T("\\");
}

// A path for comparisons: "\" separators, no separator at the end, upper case.
CString ComparablePath(LPCTSTR lpszPath) {
  CString path = lpszPath ? lpszPath : _T("");
  path.Replace(_T('/'), _T('\\'));
  path.TrimRight(_T('\\'));
  // Upper-casing makes the comparisons case-insensitive: "c:/a/B\" becomes "C:\A\B".
  path.MakeUpper();
  return path;
}

// Whether the path is the folder or lies somewhere below it.
bool IsSameOrBelow(LPCTSTR lpszPath, LPCTSTR lpszFolder) {
  const CString path = ComparablePath(lpszPath), folder = ComparablePath(lpszFolder);
  if (path.IsEmpty() || folder.IsEmpty()) return false;
  // The "\" added to the folder before the prefix test keeps "C:\AB" from counting as below
  // "C:\A". An empty path or folder is never treated as a match.
  return path == folder || path.Left(folder.GetLength() + 1) == folder + _T("\\");
}

}  // namespace

CGalleryFolderReader::CGalleryFolderReader() {}

CGalleryFolderReader::~CGalleryFolderReader() {}

bool CGalleryFolderReader::Init(LPCTSTR lpszGallery) {
  CString gallery = lpszGallery ? lpszGallery : _T("");
  // The default name applies only to m_strGallery; the root lookup below is given the argument as
  // passed. A root that is already set is kept.
  if (gallery.IsEmpty()) gallery = _T("Gallery");
  gallery.TrimRight(_T('\\'));
  m_strGallery = gallery;
  if (m_strRoot.IsEmpty()) m_strRoot = GalleryNames::GetGalleryRoot(lpszGallery);
  // Without a root every path would be relative to the working folder, so Init fails and the
  // caller must not read.
  if (m_strRoot.IsEmpty()) return false;
  WithTrailingSeparator(m_strRoot);
  // The root is created if it is missing, so listings work on first use; the result of MkMDir is
  // not checked.
  FileUtils::MkMDir(m_strRoot);
  TCHAR error[260] = {0};
  // A failed online load is only logged, and Init still succeeds, so the local gallery stays
  // usable offline.
  if (!GetInternetGalleryReader(m_bOnline)->LoadGalleryInfo(error, false))
    DebugUtils::DebugPrintf(_T("读取联网的图库失败 Error=%s\n"), error);
  return true;
}

CString CGalleryFolderReader::GetFolderPath(LPCTSTR lpszFolder) const {
  // An empty or null folder gives the root itself, always with one trailing separator.
  CString path = m_strRoot + (lpszFolder ? lpszFolder : _T(""));
  WithTrailingSeparator(path);
  return path;
}

int CGalleryFolderReader::GetClassNames(CStringArray& arrOut, bool bWithOnline) {
  FileUtils::GetPathDirs(m_strRoot, arrOut, _T("*"), _T("*"), false);
  // Local folder names are sorted first. The online reader then receives them together with the
  // gallery name, and what it places in online is copied into arrOut, so the count includes both
  // sources.
  SharedkitUtils::SortStringArray(arrOut);
  if (bWithOnline) {
    CStringArray online;
    GetInternetGalleryReader(m_bOnline)->GetTopFolderNames(m_strGallery, arrOut, online);
    StringUtils::CopyStringArray(online, arrOut, false);
  }
  return (int)arrOut.GetSize();
}

int CGalleryFolderReader::GetSubClassNames(LPCTSTR lpszFolder, CStringArray& arrOut) {
  FileUtils::GetPathDirs(GetFolderPath(lpszFolder), arrOut, _T("*"), _T("*"), false);
  SharedkitUtils::SortStringArray(arrOut);
  CStringArray online;
  // Same merge as GetClassNames, but for the folder's direct subfolders, and the online names are
  // always included.
  GetInternetGalleryReader(m_bOnline)->GetSubFolderNames(m_strGallery, lpszFolder, arrOut, online);
  StringUtils::CopyStringArray(online, arrOut, false);
  return (int)arrOut.GetSize();
}

int CGalleryFolderReader::GetFolderItemNames(LPCTSTR lpszFullFolder, CStringArray& arrOut) {
  arrOut.RemoveAll();
  CStringArray dwgs, slds;
  // Titles without their ending (and only that: "a.b.dwg" is the item "a.b").
  FileUtils::GetPathFiles(lpszFullFolder, dwgs, _T("*"), _T("dwg"), false);
  FileUtils::GetPathFiles(lpszFullFolder, slds, _T("*"), _T("sld"), false);
  SharedkitUtils::SortStringArray(dwgs);
  SharedkitUtils::SortStringArray(slds);
  // A title counts as an item only when both a .sld and a .dwg with that title exist. Slides
  // without a drawing and drawings without a slide are left out, and the order follows the sorted
  // slides.
  for (int i = 0; i < slds.GetSize(); ++i)
    if (StringUtils::IsStringInArray(slds[i], dwgs)) arrOut.Add(slds[i]);
  return (int)arrOut.GetSize();
}

// Walks the tree depth first. strBase stays fixed while strPrefix grows, so the names stay
// relative to strBase: with base "C:\G\Pipes\" and a subfolder "Valves" holding "Gate", the result
// holds "Valves\Gate".
void CGalleryFolderReader::ListItems(const CString& strBase, const CString& strPrefix, CStringArray& arrOut) {
  CString full = strBase + strPrefix;
  WithTrailingSeparator(full);
  CStringArray titles;
  GetFolderItemNames(full, titles);
  const CString lead = strPrefix.IsEmpty() ? CString() : strPrefix + _T("\\");
  for (int i = 0; i < titles.GetSize(); ++i) arrOut.Add(lead + titles[i]);
  CStringArray subs;
  FileUtils::GetPathDirs(full, subs, _T("*"), _T("*"), false);
  SharedkitUtils::SortStringArray(subs);
  for (int i = 0; i < subs.GetSize(); ++i) ListItems(strBase, lead + subs[i], arrOut);
}

int CGalleryFolderReader::GetItemNames(LPCTSTR lpszFolder, CStringArray& arrOut) {
  arrOut.RemoveAll();
  ListItems(GetFolderPath(lpszFolder), CString(), arrOut);
  // The depth-first listing is sorted as a whole at the end, so nested names are ordered together
  // with the top-level ones.
  return SharedkitUtils::SortStringArray(arrOut);
}

int CGalleryFolderReader::GetAllItemNames(LPCTSTR lpszFolder, CStringArray& arrOut, bool bWithOnline) {
  GetItemNames(lpszFolder, arrOut);
  if (bWithOnline) {
    CStringArray online;
    GetInternetGalleryReader(m_bOnline)->GetItemNamesUnder(m_strGallery, lpszFolder, arrOut, online);
    StringUtils::CopyStringArray(online, arrOut, false);
  }
  return (int)arrOut.GetSize();
}

bool CGalleryFolderReader::IsAllItemsLocal(LPCTSTR lpszFolder) {
  CStringArray local, online;
  GetItemNames(lpszFolder, local);
  // Gives true only when the online reader, given the local names, returns 0 for the folder.
  return GetInternetGalleryReader(m_bOnline)->GetItemNamesUnder(m_strGallery, lpszFolder, local, online) == 0;
}

CString CGalleryFolderReader::GetSldFileName(LPCTSTR lpszItem, bool bWithExt) const {
  // The item name is appended to the root as it is, with no safety test; GetDwgFileName does the
  // same.
  return m_strRoot + lpszItem + (bWithExt ? _T(".sld") : _T(""));
}

CString CGalleryFolderReader::GetDwgFileName(LPCTSTR lpszItem, bool bWithExt) const {
  return m_strRoot + lpszItem + (bWithExt ? _T(".dwg") : _T(""));
}

CString CGalleryFolderReader::GetShowSldFileName(LPCTSTR lpszItem, bool bWithExt) const {
  // Three fallbacks in order: the local slide, then the slide cached for the online gallery, then
  // the system "unload" slide. Stripping the cached path removes its last four characters, so
  // "x.sld" becomes "x".
  if (FileUtils::IsExist(GetSldFileName(lpszItem, true))) return GetSldFileName(lpszItem, bWithExt);
  CString cached = GalleryNames::GetGalleryCacheFileName(m_bOnline, m_strGallery, lpszItem, true);
  if (!cached.IsEmpty() && FileUtils::IsExist(cached)) return bWithExt ? cached : cached.Left(cached.GetLength() - 4);
  return SharedkitUtils::GetSysDir() + (bWithExt ? _T("unload.sld") : _T("unload"));
}

// An item counts as online when it has no local slide but has a cached one; strCaption is written
// only in that case.
bool CGalleryFolderReader::IsOnlineItem(LPCTSTR lpszItem, CString& strCaption) const {
  if (FileUtils::IsExist(GetSldFileName(lpszItem, true))) return false;
  CString cached = GalleryNames::GetGalleryCacheFileName(m_bOnline, m_strGallery, lpszItem, true);
  if (cached.IsEmpty() || !FileUtils::IsExist(cached)) return false;
  strCaption = _T("双击下载");
  return true;
}

CString CGalleryFolderReader::GetDownloadingSldFileName() { return SharedkitUtils::GetSysDir() + _T("downloading.sld"); }

CString CGalleryFolderReader::GetDownloadFailedSldFileName() {
  return SharedkitUtils::GetSysDir() + _T("downloadfailed.sld");
}

bool CGalleryFolderReader::IsDwgExist(LPCTSTR lpszItem, CString& strPath, bool bWithExt) const {
  // strPath gets the form the caller asked for, but the existence test always uses the name with
  // the .dwg ending.
  strPath = GetDwgFileName(lpszItem, bWithExt);
  return FileUtils::IsExist(GetDwgFileName(lpszItem, true));
}

bool CGalleryFolderReader::IsItemExist(LPCTSTR lpszFolder, LPCTSTR lpszItem) const {
  CString path;
  return IsDwgExist(Join(lpszFolder, lpszItem), path, true);
}

bool CGalleryFolderReader::IsFolderExist(LPCTSTR lpszFolder, LPCTSTR lpszName) const {
  return FileUtils::IsExist(GetFolderPath(Join(lpszFolder, lpszName)));
}

bool CGalleryFolderReader::CreateFolder(LPCTSTR lpszFolder, LPCTSTR lpszName, LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszName)) return Refuse(lpszError);
  // A false result from MkMDir is reported as a failure to create the folder.
  if (FileUtils::MkMDir(GetFolderPath(Join(lpszFolder, lpszName)))) return true;
  SetError(lpszError, _T("创建文件夹失败！"));
  return false;
}

bool CGalleryFolderReader::RenameFolder(LPCTSTR lpszFolder, LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszOldName) || !GalleryNames::IsSafeName(lpszNewName))
    return false;
  CString from = GetFolderPath(Join(lpszFolder, lpszOldName)), to = GetFolderPath(Join(lpszFolder, lpszNewName));
  // The trailing separators from GetFolderPath are removed, so RenameTree gets the directory names
  // themselves.
  from.TrimRight(_T('\\'));
  to.TrimRight(_T('\\'));
  return FileUtils::RenameTree(from, to);
}

bool CGalleryFolderReader::DeleteFolder(LPCTSTR lpszFolder) {
  CString folder = lpszFolder ? lpszFolder : _T("");
  folder.TrimRight(_T('\\'));
  // Unlike IsSafeFolder, this does not let an empty path through on its own; the root passes only
  // if IsSafeRelativePath accepts it.
  if (!GalleryNames::IsSafeRelativePath(folder)) return false;
  return FileUtils::DeleteTree(GetFolderPath(folder));
}

bool CGalleryFolderReader::DeleteItemFiles(LPCTSTR lpszItem, bool bToRecycleBin) {
  if (!GalleryNames::IsSafeRelativePath(lpszItem)) return false;
  const CString path = m_strRoot + lpszItem;
  // The item splits into its directory and its title, which is matched against the files found
  // there.
  const CString folder = FileUtils::GetFilePath(path), title = FileUtils::GetFileName(path);
  CStringArray files;
  FileUtils::GetPathFiles(folder, files, _T("*"), _T("*"), true);  // names with their endings
  bool ok = true;
  for (int i = 0; i < files.GetSize(); ++i) {
    const CString name = FileUtils::GetFileName(files[i]);
    const int dot = name.ReverseFind(_T('.'));
    // The title is taken before the last dot and compared case-insensitively. For the item "Gate",
    // "gate.DWG" and "Gate.sld" are deleted, while "Gate.bak" and "Gate.x.dwg" (title "Gate.x")
    // are kept.
    if (dot < 0 || name.Left(dot).CompareNoCase(title) != 0) continue;
    const CString ext = name.Mid(dot + 1);
    if (ext.CompareNoCase(_T("dwg")) != 0 && ext.CompareNoCase(_T("sld")) != 0) continue;
    CString file = folder;
    WithTrailingSeparator(file);
    // A failure does not stop the loop; the remaining files are still tried, and the result
    // reports whether any deletion failed.
    if (!FileUtils::DeleteFiles(file + name, bToRecycleBin)) ok = false;
  }
  return ok;
}

// The error buffer is not written; the item's files go to the recycle bin.
bool CGalleryFolderReader::DeleteItem(LPCTSTR lpszItem, LPTSTR) { return DeleteItemFiles(lpszItem, true); }

bool CGalleryFolderReader::CopyFolderTo(LPCTSTR lpszFolder, LPCTSTR lpszTarget, LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder)) return Refuse(lpszError);
  CString from = GetFolderPath(lpszFolder);
  from.TrimRight(_T('\\'));
  // A copy into the folder itself would copy its own copy again and again.
  if (IsSameOrBelow(lpszTarget, from)) {
    SetError(lpszError, _T("不能导出到被导出的目录之中！"));
    return false;
  }
  if (FileUtils::CopyTree(from, lpszTarget, true)) return true;
  SetError(lpszError, _T("拷贝文件夹出错！"));
  return false;
}

bool CGalleryFolderReader::CopyFolderFrom(LPCTSTR lpszSource, LPCTSTR lpszFolder, LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder)) return Refuse(lpszError);
  CString to = GetFolderPath(lpszFolder);
  to.TrimRight(_T('\\'));
  // A folder that holds the gallery would be copied into itself, and one inside the target onto
  // itself.
  if (IsSameOrBelow(m_strRoot, lpszSource) || IsSameOrBelow(lpszSource, to)) {
    SetError(lpszError, _T("不能导入包含图库或位于目标目录中的目录！"));
    return false;
  }
  if (FileUtils::CopyTree(lpszSource, to, true)) return true;
  SetError(lpszError, _T("拷贝文件夹出错！"));
  return false;
}

bool CGalleryFolderReader::DownloadItem(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError) {
  const CString item = Join(lpszFolder, lpszItem);
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszItem)) return Refuse(lpszError);
  // The item's directory is created before the download writes to m_strRoot + item; the joined
  // name is used only after the safety test.
  FileUtils::MkMDir(FileUtils::GetFilePath(m_strRoot + item));
  return GetInternetGalleryReader(m_bOnline)->DownloadItem(m_strGallery, lpszFolder, lpszItem, m_strRoot + item,
                                                           lpszError);
}

bool CGalleryFolderReader::InsertBlockRecord(LPCTSTR lpszItem, AcDbObjectId& blockId) {
  CString dwg;
  // The safety and .dwg tests run before the working database is touched; dwg receives the full
  // path with its ending.
  if (!GalleryNames::IsSafeRelativePath(lpszItem) || !IsDwgExist(lpszItem, dwg, true)) return false;
  const CString name = GalleryNames::GetGalleryBlockName(m_strGallery, lpszItem);
  AcDbDatabase* target = acdbHostApplicationServices()->workingDatabase();
  if (!target) return false;
  // The source database is created without a default drawing and without a document, so it holds
  // only what readDwgFile loads.
  AcDbDatabase source(false, true);
  // What cannot be read leaves the source empty: the insert then finds no model space to copy.
  if (source.readDwgFile(dwg, 0x20, false, nullptr) != Acad::eOk) return false;
  AcDbObjectId id;
  // The source's model space goes into the target as a block named by GalleryNames. The source
  // database is preserved, so it can still be destroyed normally when it leaves scope.
  if (target->insert(id, name, &source, true) != Acad::eOk) return false;
  // The record's id is read back from the block table by name, and a null id counts as a failure.
  if (AcDbUtils::GetBlkTblRcdId(name, id, target) != Acad::eOk || id.isNull()) return false;
  blockId = id;
  return true;
}

bool CGalleryFolderReader::InsertBlockReference(LPCTSTR lpszItem, const AcGeMatrix3d& xform, AcDbDatabase* pDb,
                                                AcDbObjectId* pRefId) {
  AcDbObjectId blockId;
  if (!InsertBlockRecord(lpszItem, blockId)) return false;
  AcDbBlockReference* ref = AcDbUtils::CreateBlockReference(blockId, xform);
  if (!ref) return false;
  AcDbObjectId id;
  // A reference that was not appended belongs to no database, so it is deleted here; once
  // appended, it is closed instead and the database owns it.
  if (AcDbUtils::Append(ref, id, pDb) != Acad::eOk) {
    delete ref;
    return false;
  }
  ref->close();
  if (pRefId) *pRefId = id;
  return true;
}

bool CGalleryFolderReader::CreateItemFromSelection(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszItem)) return Refuse(lpszError);
  const CString item = Join(lpszFolder, lpszItem);
  const CString base = m_strRoot + item;
  AcDbObjectIdArray ids;
  // The user's selection is written as the item's drawing at base. The slide is then made from the
  // extents of the same entities.
  if (!SharedkitUtils::UserSelCreateBlockRecord(base, ids, true)) return false;
  AcGePoint3d lowerLeft, upperRight;
  SharedkitUtils::GetBoundaryPts(ids, lowerLeft, upperRight);
  if (!AcUiUtils::CreateSlide(base, lowerLeft, upperRight)) {
    SetError(lpszError, _T("创建sld文件出错！"));
    // Without a slide the item would be hidden from the listings anyway, so the new drawing is
    // removed too (not to the recycle bin) rather than left behind.
    DeleteItemFiles(item, false);
    return false;
  }
  return true;
}

bool CGalleryFolderReader::RenameItem(LPCTSTR lpszFolder, LPCTSTR lpszOldItem, LPCTSTR lpszNewItem,
                                      LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszOldItem) || !GalleryNames::IsSafeName(lpszNewItem))
    return Refuse(lpszError);
  const CString source = Join(lpszFolder, lpszOldItem), target = Join(lpszFolder, lpszNewItem);
  CString path;
  if (!IsDwgExist(source, path, true)) {
    SetError(lpszError, _T("dwg文件不存在！"));
    return false;
  }
  // Renaming is done as copy then delete. The source files are removed only after both copies
  // succeed, so the source survives each failed step.
  if (!FileUtils::CopyFile(GetDwgFileName(source, true), GetDwgFileName(target, true), true)) {
    SetError(lpszError, _T("拷贝dwg文件出错！"));
    return false;
  }
  if (!FileUtils::CopyFile(GetSldFileName(source, true), GetSldFileName(target, true), true)) {
    SetError(lpszError, _T("拷贝Sld文件出错！"));
    return false;
  }
  if (!DeleteItemFiles(source, false)) {
    SetError(lpszError, _T("删除源图库文件出错！"));
    return false;
  }
  return true;
}

bool CGalleryFolderReader::RecreateItemFromSelection(LPCTSTR lpszFolder, LPCTSTR lpszItem, LPTSTR lpszError) {
  if (!IsSafeFolder(lpszFolder) || !GalleryNames::IsSafeName(lpszItem)) return Refuse(lpszError);
  // The old item is moved aside under a temporary name, and a new one is made from the selection
  // under the original name. On success the moved-aside files are deleted; otherwise they are
  // renamed back. The results of both renames are not checked.
  const CString temporary = CString(lpszItem) + _T("#$$#$#$$");
  RenameItem(lpszFolder, lpszItem, temporary, nullptr);
  if (CreateItemFromSelection(lpszFolder, lpszItem, lpszError))
    return DeleteItemFiles(Join(lpszFolder, temporary), false);
  RenameItem(lpszFolder, temporary, lpszItem, nullptr);
  return false;
}
