/*
 * Reads where the user gallery is downloaded from out of the product's registration ini and passes
 * it to the embedded m_engine. Every query and download below is forwarded unchanged to that
 * engine, so they only have data once LoadGalleryInfo has succeeded. Unload clears the engine's
 * state, and the next load reads the ini again. GetInternetGalleryReader hands callers either the
 * system or the user singleton behind the shared CInternetGalleryReader interface.
 */
#include "InternetUserGalleryReader.h"

#include "FileUtils.h"
#include "SharedkitUtils.h"

// Explicitly instantiates the singleton template for this class, so its members, GetSingletonPtr
// among them, are compiled in this file.
template class CSafeSingleton<CInternetUserGalleryReader>;

CInternetUserGalleryReader::CInternetUserGalleryReader() {}

// lpszError may be null; otherwise it must hold at least 260 TCHARs, since index 259 is written
// below. bForce is only passed on to the engine.
bool CInternetUserGalleryReader::LoadGalleryInfo(LPTSTR lpszError, bool bForce) {
  // What was loaded stays until Unload, whatever the ini says now.
  if (m_engine.GetLoadState() == CInternetSysGalleryReader::kLoaded) return m_engine.LoadGalleryInfo(lpszError, bForce);
  CMapStringToString values;
  // A key missing from the section leaves its string empty, which the check below reports.
  FileUtils::ReadIni(_T("GalleryDownLoad"), values, SharedkitUtils::GetProductRegFileName());
  CString site, remote, url, localName;
  values.Lookup(_T("WebSite"), site);
  values.Lookup(_T("RemoteUserFileName"), remote);
  values.Lookup(_T("LocalUserFileName"), localName);
  if (!remote.IsEmpty()) url = site + remote;
  // The source is set even when it is empty, so the engine never keeps the values of an earlier
  // read.
  m_engine.SetSource(url, localName);
  if (url.IsEmpty() || localName.IsEmpty()) {
    // The engine would fall back to the system gallery's keys: the user gallery has none.
    if (lpszError) {
      // When both values are missing, the URL message is the one reported. _tcsncpy leaves a
      // 259-character copy unterminated, so the next line ends it.
      _tcsncpy(lpszError, url.IsEmpty() ? _T("获取图库信息Xml文件的URL出错！") : _T("获取图库信息Xml文件的本地存储位置出错！"), 259);
      lpszError[259] = 0;
    }
    return false;
  }
  return m_engine.LoadGalleryInfo(lpszError, bForce);
}

void CInternetUserGalleryReader::Unload() { m_engine.Unload(); }

int CInternetUserGalleryReader::GetTopFolderNames(LPCTSTR g, const CStringArray& ex, CStringArray& out) {
  return m_engine.GetTopFolderNames(g, ex, out);
}
int CInternetUserGalleryReader::GetSubFolderNames(LPCTSTR g, LPCTSTR f, const CStringArray& ex, CStringArray& out) {
  return m_engine.GetSubFolderNames(g, f, ex, out);
}
int CInternetUserGalleryReader::GetSubFolderItemNames(LPCTSTR g, LPCTSTR f, const CStringArray& ex,
                                                      CStringArray& out) {
  return m_engine.GetSubFolderItemNames(g, f, ex, out);
}
int CInternetUserGalleryReader::GetItemNamesUnder(LPCTSTR g, LPCTSTR f, const CStringArray& ex, CStringArray& out) {
  return m_engine.GetItemNamesUnder(g, f, ex, out);
}
int CInternetUserGalleryReader::GetGalleryNames(CStringArray& out) { return m_engine.GetGalleryNames(out); }
int CInternetUserGalleryReader::GetItemNames(LPCTSTR g, CStringArray& out) { return m_engine.GetItemNames(g, out); }
bool CInternetUserGalleryReader::HasItem(LPCTSTR g, LPCTSTR f, LPCTSTR i) { return m_engine.HasItem(g, f, i); }
bool CInternetUserGalleryReader::DownloadItem(LPCTSTR g, LPCTSTR f, LPCTSTR i, LPCTSTR base, LPTSTR err) {
  return m_engine.DownloadItem(g, f, i, base, err);
}
bool CInternetUserGalleryReader::DownloadItemSld(LPCTSTR g, LPCTSTR f, LPCTSTR i, LPCTSTR base, LPTSTR err) {
  return m_engine.DownloadItemSld(g, f, i, base, err);
}

// A true bSys gives the system gallery's reader; false gives this user reader.
CInternetGalleryReader* GetInternetGalleryReader(bool bSys) {
  if (bSys) return CInternetSysGalleryReader::GetSingletonPtr();
  return CInternetUserGalleryReader::GetSingletonPtr();
}
