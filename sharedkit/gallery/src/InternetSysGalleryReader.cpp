/*
 * A singleton that downloads the gallery info XML, parses it into a map from class name to website
 * and item records, answers folder and item queries from that map, and downloads item files.
 * m_galleries, m_nLoadState and the source fields are shared, and m_lock guards them. Queries find
 * nothing until LoadGalleryInfo has reached kLoaded. Network work runs on a helper thread through
 * RunLimited, which waits at most g_downloadTimeLimit. A thread that runs longer is kept as a
 * handle and waited for in the destructor. Item names are backslash-separated paths relative to
 * their class, and the listing methods split them into pieces.
 */
#include "InternetSysGalleryReader.h"

#include <win/Clock.h>
#include <win/FileSystem.h>
#include <win/SingleLock.h>
#include <win/Thread.h>
#include <win/Waitable.h>
#include <xml/XTPPropExchangeEnumerator.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <atomic>
#include <functional>
#include <memory>

#include "DebugUtils.h"
#include "FileUtils.h"
#include "GalleryNames.h"
#include "InternetUtils.h"
#include "SharedkitUtils.h"
#include "StringUtils.h"

// Explicitly instantiates the singleton template for this reader in this file.
template class CSafeSingleton<CInternetSysGalleryReader>;

namespace {

// The value is in milliseconds, so 15000 is 15 seconds. It is atomic because SetDownloadTimeLimit
// can set it while RunLimited reads it.
std::atomic<DWORD> g_downloadTimeLimit{15000};

// buffer must hold 260 TCHARs. At most 259 are copied, the last slot is always terminated, and a
// null buffer is ignored.
void SetError(LPTSTR buffer, LPCTSTR text) {
  if (!buffer) return;
  _tcsncpy(buffer, text ? text : _T(""), 259);
  buffer[259] = 0;
}

// Reads the whole section on every call; a missing key gives an empty value.
CString IniValue(LPCTSTR key) {
  CMapStringToString values;
  FileUtils::ReadIni(_T("GalleryDownLoad"), values, SharedkitUtils::GetProductRegFileName());
  CString value;
  values.Lookup(key, value);
  return value;
}

// Adds the name unless it is there already (letter case aside) or excluded.
void AddName(CStringArray& out, const CString& name, const CStringArray& exclude) {
  if (name.IsEmpty() || StringUtils::IsStringInArray(name, exclude)) return;
  if (StringUtils::IsStringInArray(name, out)) return;
  out.Add(name);
}

// Returns the number of pieces; for example, "Wood\Single" gives 2.
int Pieces(const CString& text, CStringArray& pieces) { return StringUtils::ParseStringToArray(text, pieces, _T('\\')); }

// The item key of a folder and an item name: folder + "\" + item, the folder's own trailing
// "\" not doubled.
CString ItemKey(LPCTSTR lpszFolder, LPCTSTR lpszItem) {
  // For example, "Wood\" and "Single" give "Wood\Single", while an empty folder gives just
  // "Single".
  CString folder = lpszFolder ? lpszFolder : _T("");
  folder.TrimRight(_T('\\'));
  if (!folder.IsEmpty()) folder += _T("\\");
  return folder + (lpszItem ? lpszItem : _T(""));
}

// Network work the host's main thread waits for no longer than the time limit, on a thread of its
// own. The thread holds its own reference to the job, so a job that outlives the wait ends by
// itself; the reader waits for such threads before it goes.
struct LimitedJob {
  std::function<bool(LPTSTR)> work;
  // Sized to match what SetError writes.
  TCHAR error[260] = {0};
  bool ok = false;
};

unsigned __stdcall LimitedThread(void* p) {
  // Takes ownership of the heap shared_ptr made by RunLimited. Freeing it when the thread ends
  // drops this thread's reference, so the job lives until both sides are done with it.
  std::unique_ptr<std::shared_ptr<LimitedJob>> ref(static_cast<std::shared_ptr<LimitedJob>*>(p));
  LimitedJob& job = **ref;
  job.ok = job.work(job.error);
  return 0;
}

// Both files of an item under names of their own, taking the item's names only when both came.
bool DownloadBoth(const CString& dwgUrl, const CString& sldUrl, const CString& base, LPTSTR lpszError) {
  const CString dwgPart = base + _T(".dwg.part"), sldPart = base + _T(".sld.part");
  // The .sld is downloaded only after the .dwg arrived.
  bool ok = InternetUtils::Download(dwgUrl, dwgPart, lpszError) > 0 && InternetUtils::Download(sldUrl, sldPart, lpszError) > 0;
  if (ok) ok = MoveFileExW(dwgPart, base + _T(".dwg"), MOVEFILE_REPLACE_EXISTING) &&
               MoveFileExW(sldPart, base + _T(".sld"), MOVEFILE_REPLACE_EXISTING);
  // The parts are removed in every outcome; after a successful move these calls find nothing to
  // remove.
  DeleteFileW(dwgPart);
  DeleteFileW(sldPart);
  // The generic message is used only when the download left no text of its own.
  if (!ok && lpszError && !lpszError[0]) SetError(lpszError, _T("下载图库文件出错！"));
  return ok;
}

bool ReadClass(CXTPPropExchange* pClass, CString& name, CGalleryInfoClass& record) {
  PX_String(pClass, _T("Name"), name, _T(""));
  PX_String(pClass, _T("WebSite"), record.strWebSite, _T(""));
  // Returning false makes ReadInfo drop the whole class, whereas an unsafe item below drops only
  // that item.
  if (!GalleryNames::IsSafeName(name)) {
    DebugUtils::DebugPrintf(_T("图库信息中的类别名 %s 无效，已忽略。\n"), name.GetString());
    return false;
  }
  CXTPPropExchangeEnumeratorPtr items(pClass->GetEnumerator(_T("Item")));
  for (POSITION pos = items->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(items->GetNext(pos));
    CGalleryInfoItem item;
    PX_String(sec, _T("Name"), item.strName, _T(""));
    PX_String(sec, _T("DwgFile"), item.strDwgFile, _T(""));
    PX_String(sec, _T("SldFile"), item.strSldFile, _T(""));
    PX_String(sec, _T("DwgEncryptStr"), item.strDwgEncryptStr, _T(""));
    PX_String(sec, _T("SldEncryptStr"), item.strSldEncryptStr, _T(""));
    // Collapses repeatedly: a name with three backslashes in a row becomes two, then one.
    while (item.strName.Replace(_T("\\\\"), _T("\\")) > 0) {
    }
    // A name that would leave the gallery's folders (a drive, "..", a leading separator, a
    // control character) never becomes a path.
    if (!GalleryNames::IsSafeRelativePath(item.strName)) {
      DebugUtils::DebugPrintf(_T("图库信息中的图块名 %s 无效，已忽略。\n"), item.strName.GetString());
      continue;
    }
    record.items.push_back(item);
  }
  return true;
}

bool ReadInfo(CXTPPropExchangeXMLNode& px, CInternetSysGalleryReader::GalleryMap& map) {
  if (!px.OnBeforeExchange()) return false;
  px.SetCompactMode(TRUE);
  CXTPPropExchangeEnumeratorPtr classes(px.GetEnumerator(_T("Class")));
  for (POSITION pos = classes->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(classes->GetNext(pos));
    CString name;
    CGalleryInfoClass record;
    // A later class with the same name replaces the earlier record.
    if (ReadClass(sec, name, record)) map[std::wstring(name.GetString())] = std::move(record);
  }
  return true;
}

}  // namespace

CInternetSysGalleryReader::CInternetSysGalleryReader() {}

CInternetSysGalleryReader::~CInternetSysGalleryReader() {
  if (m_hLateFetch) {
    // These waits are infinite, so destruction blocks until each late network job has ended.
    WaitForSingleObject(m_hLateFetch, INFINITE);
    CloseHandle(m_hLateFetch);
  }
  for (HANDLE late : m_lateDownloads) {
    WaitForSingleObject(late, INFINITE);
    CloseHandle(late);
  }
}

void CInternetSysGalleryReader::SetDownloadTimeLimit(DWORD dwMilliseconds) { g_downloadTimeLimit = dwMilliseconds; }

void CInternetSysGalleryReader::SetSource(LPCTSTR lpszUrl, LPCTSTR lpszLocalName) {
  CSingleLock lock(&m_lock, TRUE);
  // A null source compares as empty. Only a real change resets the refresh minute.
  if (m_strUrl.CompareNoCase(lpszUrl ? lpszUrl : _T("")) != 0 ||
      m_strLocalName.CompareNoCase(lpszLocalName ? lpszLocalName : _T("")) != 0) {
    m_strUrl = lpszUrl;
    m_strLocalName = lpszLocalName;
    m_nRefreshMinute = -1;
  }
}

int CInternetSysGalleryReader::GetLoadState() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_nLoadState;
}

void CInternetSysGalleryReader::Unload() {
  // Polls every 100 ms, so the map is never cleared while a load is filling it.
  for (;;) {
    {
      CSingleLock lock(&m_lock, TRUE);
      if (m_nLoadState != kLoading) {
        m_galleries.clear();
        m_nLoadState = kNeverLoaded;
        m_nRefreshMinute = -1;
        return;
      }
    }
    Sleep(100);
  }
}

bool CInternetSysGalleryReader::IsTimeToRefresh() {
  // This is the minute within the hour; a tick count of 7,500,000 ms gives 300,000 after the
  // modulo, which is minute 5. Callers hold m_lock.
  int minute = (int)((GetTickCount() % 3600000) / 60000);
  // -1, as set by SetSource and Unload, always counts as due.
  if (m_nRefreshMinute == -1 || minute - m_nRefreshMinute > 6000) {
    m_nRefreshMinute = minute;
    return true;
  }
  return false;
}

bool CInternetSysGalleryReader::ParseGalleryInfo(LPCTSTR lpszXml, GalleryMap& map) {
  // Cleared first, so a failed parse leaves an empty map.
  map.clear();
  CXTPPropExchangeXMLNode px(TRUE, nullptr, _T("GalleryInfo"));
  if (!px.LoadFromString(lpszXml)) return false;
  return ReadInfo(px, map);
}

bool CInternetSysGalleryReader::ParseGalleryInfoFile(LPCTSTR lpszFile, GalleryMap& map) {
  map.clear();
  CXTPPropExchangeXMLNode px(TRUE, nullptr, _T("GalleryInfo"));
  if (!px.LoadFromFile(lpszFile)) return false;
  return ReadInfo(px, map);
}

bool CInternetSysGalleryReader::RunLimited(const std::function<bool(LPTSTR)>& work, LPTSTR lpszError,
                                           LPCTSTR lpszTimeout, HANDLE& hLate) {
  auto job = std::make_shared<LimitedJob>();
  job->work = work;
  // The thread gets its own heap reference. If the thread never starts, that reference is freed
  // here instead.
  auto* ref = new std::shared_ptr<LimitedJob>(job);
  HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, &LimitedThread, ref, 0, nullptr);
  if (!thread) {
    delete ref;
    SetError(lpszError, _T("无法启动下载线程！"));
    return false;
  }
  // On a timeout or a failed wait, the handle is not closed. It goes out through hLate, and its
  // owner must wait on it and close it later.
  if (WaitForSingleObject(thread, g_downloadTimeLimit) != WAIT_OBJECT_0) {
    hLate = thread;
    SetError(lpszError, lpszTimeout);
    return false;
  }
  // The thread has ended, so job->ok and job->error are final when they are read.
  CloseHandle(thread);
  if (!job->ok) SetError(lpszError, job->error);
  return job->ok;
}

bool CInternetSysGalleryReader::FetchInfoFile(const CString& strUrl, const CString& strFolder, const CString& strName,
                                              LPTSTR lpszError) {
  if (m_hLateFetch) {
    // The fetch that outlived its time limit before is still running: it is not started twice.
    if (WaitForSingleObject(m_hLateFetch, 0) == WAIT_TIMEOUT) {
      SetError(lpszError, _T("上一次下载图库信息Xml文件尚未结束！"));
      return false;
    }
    // The earlier late fetch has finished, so only its handle remains to release.
    CloseHandle(m_hLateFetch);
    m_hLateFetch = nullptr;
  }
  return RunLimited(
      [=](LPTSTR error) { return InternetUtils::RepeatDownload(strUrl, strFolder, strName, 3, error) > 0; },
      lpszError, _T("下载图库信息Xml文件超时！"), m_hLateFetch);
}

bool CInternetSysGalleryReader::LoadGalleryInfo(LPTSTR lpszError, bool bForce) {
  {
    CSingleLock lock(&m_lock, TRUE);
    // Without force, a refresh that is not due and a non-empty map mean the cached state is
    // returned with no network use.
    if (!bForce && !IsTimeToRefresh() && !m_galleries.empty()) return m_nLoadState == kLoaded;
  }
  while (GetLoadState() == kLoading) Sleep(100);
  CString url, localName;
  {
    CSingleLock lock(&m_lock, TRUE);
    // Another caller may have finished loading while this one waited.
    if (m_nLoadState == kLoaded) return true;
    // Claiming kLoading makes other loads and Unload wait. Because the map is cleared, queries
    // during the load find nothing.
    m_nLoadState = kLoading;
    m_galleries.clear();
    url = m_strUrl;
    localName = m_strLocalName;
  }
  // Every return after the claim goes through finish or the final block, so the state never stays
  // at kLoading.
  auto finish = [this](int state) {
    CSingleLock lock(&m_lock, TRUE);
    m_nLoadState = state;
    return state == kLoaded;
  };
  if (url.IsEmpty()) {
    CString site = IniValue(_T("WebSite")), remote = IniValue(_T("RemoteSysFileName"));
    // A missing remote file name gives an empty URL even when a site is set.
    url = remote.IsEmpty() ? CString() : site + remote;
  }
  if (url.IsEmpty()) {
    SetError(lpszError, _T("获取图库信息Xml文件的URL出错！"));
    return finish(kDownloadFailed);
  }
  if (localName.IsEmpty()) localName = IniValue(_T("LocalSysFileName"));
  // The local name must be a single piece because it is appended straight to the system folder.
  if (!GalleryNames::IsSafeName(localName)) {
    SetError(lpszError, _T("获取图库信息Xml文件的本地存储位置出错！"));
    return finish(kDownloadFailed);
  }
  const CString folder = SharedkitUtils::GetSysDir();
  if (!FetchInfoFile(url, folder, localName, lpszError)) return finish(kDownloadFailed);

  // Parsing happens outside the lock; the map is swapped in only once it is complete.
  CXTPPropExchangeXMLNode px(TRUE, nullptr, _T("GalleryInfo"));
  if (!px.LoadFromFile(folder + localName)) {
    SetError(lpszError, _T("加载图库信息Xml文件出错！"));
    return finish(kXmlFailed);
  }
  GalleryMap map;
  if (!ReadInfo(px, map)) {
    SetError(lpszError, _T("OnBeforeExchange false."));
    return finish(kXmlFailed);
  }
  CSingleLock lock(&m_lock, TRUE);
  m_galleries = std::move(map);
  m_nLoadState = kLoaded;
  return true;
}

std::vector<CString> CInternetSysGalleryReader::RestsUnder(LPCTSTR lpszGallery, LPCTSTR lpszFolder) {
  // Returns copies, so callers split and filter them without holding the lock.
  std::vector<CString> rests;
  const CString folder = lpszFolder ? lpszFolder : _T("");
  CSingleLock lock(&m_lock, TRUE);
  auto it = m_galleries.find(lpszGallery ? lpszGallery : _T(""));
  if (it == m_galleries.end()) return rests;
  for (const CGalleryInfoItem& item : it->second.items) {
    // The folder is a case-sensitive prefix match, and an empty folder matches every item. Folder
    // "Wood" and item "Wood\Doors\Single" give "Doors\Single".
    if (_tcsncmp(item.strName, folder, folder.GetLength()) != 0) continue;
    CString rest = item.strName.Mid(folder.GetLength());
    rest.TrimLeft(_T('\\'));
    rests.push_back(rest);
  }
  return rests;
}

int CInternetSysGalleryReader::GetTopFolderNames(LPCTSTR lpszGallery, const CStringArray& arrExclude,
                                                 CStringArray& arrOut) {
  arrOut.RemoveAll();
  for (const CString& name : RestsUnder(lpszGallery, _T(""))) {
    CStringArray pieces;
    // Only names with a folder count. "Wood\Single" contributes "Wood", while a bare "Single"
    // contributes nothing.
    if (Pieces(name, pieces) >= 2) AddName(arrOut, pieces[0], arrExclude);
  }
  return SharedkitUtils::SortStringArray(arrOut);
}

int CInternetSysGalleryReader::GetSubFolderNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder,
                                                 const CStringArray& arrExclude, CStringArray& arrOut) {
  arrOut.RemoveAll();
  for (const CString& rest : RestsUnder(lpszGallery, lpszFolder)) {
    CStringArray pieces;
    if (Pieces(rest, pieces) >= 2) AddName(arrOut, pieces[0], arrExclude);
  }
  return SharedkitUtils::SortStringArray(arrOut);
}

int CInternetSysGalleryReader::GetSubFolderItemNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder,
                                                     const CStringArray& arrExclude, CStringArray& arrOut) {
  arrOut.RemoveAll();
  for (const CString& rest : RestsUnder(lpszGallery, lpszFolder)) {
    CStringArray pieces;
    // Only items exactly one subfolder down count. Under "Wood", the rest "Doors\Single" gives
    // "Single", and a direct item "Single" is left out.
    if (Pieces(rest, pieces) == 2) AddName(arrOut, pieces[1], arrExclude);
  }
  return SharedkitUtils::SortStringArray(arrOut);
}

int CInternetSysGalleryReader::GetItemNamesUnder(LPCTSTR lpszGallery, LPCTSTR lpszFolder,
                                                 const CStringArray& arrExclude, CStringArray& arrOut) {
  arrOut.RemoveAll();
  // The whole rest is listed, including the subfolder part.
  for (const CString& rest : RestsUnder(lpszGallery, lpszFolder)) AddName(arrOut, rest, arrExclude);
  return SharedkitUtils::SortStringArray(arrOut);
}

int CInternetSysGalleryReader::GetGalleryNames(CStringArray& arrOut) {
  arrOut.RemoveAll();
  CStringArray none;
  {
    CSingleLock lock(&m_lock, TRUE);
    for (const auto& [name, record] : m_galleries) AddName(arrOut, name.c_str(), none);
  }
  return SharedkitUtils::SortStringArray(arrOut);
}

int CInternetSysGalleryReader::GetItemNames(LPCTSTR lpszGallery, CStringArray& arrOut) {
  CStringArray none;
  return GetItemNamesUnder(lpszGallery, _T(""), none, arrOut);
}

bool CInternetSysGalleryReader::HasItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem) {
  // The key is built before locking. The match below ignores letter case.
  const CString key = ItemKey(lpszFolder, lpszItem);
  CSingleLock lock(&m_lock, TRUE);
  auto it = m_galleries.find(lpszGallery ? lpszGallery : _T(""));
  if (it == m_galleries.end()) return false;
  for (const CGalleryInfoItem& item : it->second.items)
    if (item.strName.CompareNoCase(key) == 0) return true;
  return false;
}

bool CInternetSysGalleryReader::FindItem(LPCTSTR lpszGallery, const CString& strKey, CString& strWebSite,
                                         CGalleryInfoItem& found, LPTSTR lpszError) {
  CSingleLock lock(&m_lock, TRUE);
  auto it = m_galleries.find(lpszGallery ? lpszGallery : _T(""));
  if (it == m_galleries.end()) {
    if (lpszError) {
      CString text;
      text.Format(_T("没有找到类别 %s 对应的数据！"), lpszGallery ? lpszGallery : _T(""));
      SetError(lpszError, text);
    }
    return false;
  }
  // The website is set even when the item is not found.
  strWebSite = it->second.strWebSite;
  for (const CGalleryInfoItem& item : it->second.items)
    if (item.strName.CompareNoCase(strKey) == 0) {
      found = item;
      return true;
    }
  // A known class without the item still succeeds, with empty file fields; DownloadItem's
  // empty-URL checks catch this.
  found = CGalleryInfoItem();
  return true;
}

bool CInternetSysGalleryReader::DownloadItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem,
                                             LPCTSTR lpszLocalBase, LPTSTR lpszError) {
  CString site;
  CGalleryInfoItem item;
  if (!FindItem(lpszGallery, ItemKey(lpszFolder, lpszItem), site, item, lpszError)) return false;
  if (item.strDwgFile.IsEmpty()) {
    SetError(lpszError, _T("获取Dwg文件的URL地址出错！"));
    return false;
  }
  if (item.strSldFile.IsEmpty()) {
    SetError(lpszError, _T("获取Sld文件的URL地址出错！"));
    return false;
  }
  // Both files arrive under names of their own and take the item's names only when both came:
  // a failed download leaves the item as it was. The host's main thread waits for them no
  // longer than the time limit; a download that takes longer completes the item by itself.
  const CString dwgUrl = site + item.strDwgFile, sldUrl = site + item.strSldFile, base = lpszLocalBase;
  // A handle left by a timeout is stored under the lock so that the destructor waits for it.
  HANDLE late = nullptr;
  bool ok = RunLimited([=](LPTSTR error) { return DownloadBoth(dwgUrl, sldUrl, base, error); }, lpszError,
                       _T("下载图库文件超时！"), late);
  if (late) {
    CSingleLock lock(&m_lock, TRUE);
    m_lateDownloads.push_back(late);
  }
  return ok;
}

bool CInternetSysGalleryReader::DownloadItemSld(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem,
                                                LPCTSTR lpszLocalBase, LPTSTR lpszError) {
  CString site;
  CGalleryInfoItem item;
  if (!FindItem(lpszGallery, ItemKey(lpszFolder, lpszItem), site, item, lpszError)) return false;
  if (item.strSldFile.IsEmpty()) {
    SetError(lpszError, _T("获取Sld文件的URL地址出错！"));
    return false;
  }
  // This download runs on the calling thread without the time limit, and it writes straight to the
  // .sld name.
  return InternetUtils::RepeatDownload(site + item.strSldFile, CString(lpszLocalBase) + _T(".sld"), 5, lpszError) > 0;
}
