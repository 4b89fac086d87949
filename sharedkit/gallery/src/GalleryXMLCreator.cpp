/*
 * Exports a gallery stored in folders to a layout for the web. For each item it copies the .dwg
 * and .sld files to Gallery\<class key>\<item key> under the export folder, then writes
 * GalleryList.xml listing each class's name and website and each item's name and relative file
 * paths. Keys are MD5 digests of names. Export refuses missing or overlapping folders outright,
 * but it skips unsafe names and records failed copies in arrFailed while carrying on. It fails as
 * a whole only on setup or save errors.
 */
#include "GalleryXMLCreator.h"

#include <xml/XTPPropExchangeEnumerator.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>


#include "FileUtils.h"
#include "GalleryFolderReader.h"
#include "GalleryNames.h"
#include "MD5.h"
#include "SharedkitUtils.h"

namespace {

// The folder as one comparable text: "/" for every separator, no trailing one, ASCII letters
// folded, "." and ".." pieces resolved.
CString Normalised(LPCTSTR lpszPath) {
  // For example, "C:\A\.\b\..\C\" becomes "C:/A/./b/../C/", keeps "C:", "A" and "C", and gives
  // "/c:/a/c". A leading ".." with nothing kept is dropped.
  CString path = lpszPath ? lpszPath : _T("");
  path.Replace(_T('\\'), _T('/'));
  CString piece;
  CString out;
  std::vector<CString> kept;
  for (int i = 0; i <= path.GetLength(); ++i) {
    TCHAR c = i < path.GetLength() ? path[i] : _T('/');
    if (c != _T('/')) {
      piece += c;
      continue;
    }
    if (piece == _T("..")) {
      if (!kept.empty()) kept.pop_back();
    } else if (!piece.IsEmpty() && piece != _T(".")) {
      kept.push_back(piece);
    }
    piece.Empty();
  }
  for (const CString& k : kept) out += _T("/") + k;
  out.MakeLower();
  return out;
}

}  // namespace

// The website comes from the WebSite key of the GalleryDownLoad ini section, or a built-in
// default. It always gets exactly one trailing "/" before "Gallery/" is appended.
CGalleryXMLCreator::CGalleryXMLCreator(LPCTSTR lpszGalleryDir) : m_strGalleryDir(lpszGalleryDir) {
  CMapStringToString values;
  FileUtils::ReadIni(_T("GalleryDownLoad"), values, SharedkitUtils::GetProductRegFileName());
  CString site;
  values.Lookup(_T("WebSite"), site);
  if (site.IsEmpty()) site = _T("https://www.kestran.com/");
  if (site.Right(1) != _T("/")) site += _T("/");
  m_strWebSite = site + _T("Gallery/");
}

// Equal names always give equal keys, so a class or item keeps the same exported file name across
// exports.
CString CGalleryXMLCreator::GetKey(LPCTSTR lpszName) {
  // The name's bytes in the ANSI code page (GBK), not its wide characters.
  CMD5 md5;
  md5.Update(lpszName);
  return md5.ToCString();
}

bool CGalleryXMLCreator::FoldersOverlap(LPCTSTR lpszA, LPCTSTR lpszB) {
  // The trailing "/" keeps sibling names apart. "/d/gal/" and "/d/gallery/" do not overlap, while
  // "/d/gal/" and "/d/gal/out/" do.
  const CString a = Normalised(lpszA) + _T("/"), b = Normalised(lpszB) + _T("/");
  return a.Left(b.GetLength()) == b || b.Left(a.GetLength()) == a;
}

bool CGalleryXMLCreator::Export(LPCTSTR lpszExportDir, CStringArray& arrFailed, CString& strError) {
  arrFailed.RemoveAll();
  strError.Empty();
  CString exportDir = lpszExportDir ? lpszExportDir : _T("");
  // "D:\out\" becomes "D:\out", so the overlap test and the joins below see no trailing separator.
  exportDir.TrimRight(_T("\\/"));
  if (exportDir.IsEmpty() || m_strGalleryDir.IsEmpty()) {
    strError = _T("请指定图库文件夹和导出文件夹。");
    return false;
  }
  if (FoldersOverlap(exportDir, m_strGalleryDir)) {
    strError = _T("导出文件夹与图库文件夹不能互相包含！");
    return false;
  }
  const DWORD attributes = GetFileAttributes(m_strGalleryDir);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    strError = _T("图库文件夹不存在！");
    return false;
  }
  m_strExportBase = exportDir + _T("\\Gallery");

  CXTPPropExchangeXMLNode px(FALSE, nullptr, _T("GalleryInfo"));
  if (!px.OnBeforeExchange()) {
    strError = _T("OnBeforeExchange");
    return false;
  }
  px.SetCompactMode(TRUE);

  CGalleryFolderReader reader;
  reader.SetRoot(m_strGalleryDir);
  // An empty folder argument starts the reader at the root set just above.
  if (!reader.Init(_T(""))) {
    strError = _T("图库文件夹不存在！");
    return false;
  }
  CStringArray classes;
  reader.GetClassNames(classes, false);
  CString galleryDir = m_strGalleryDir;
  // Trimmed so that the source paths built below contain no doubled separator.
  galleryDir.TrimRight(_T("\\/"));

  // A name that would read as a path leaving the gallery (a folder or file name holding "\" or
  // ":", which the disk allows) is neither copied nor listed: readers of the list refuse it.
  CStringArray safeClasses;
  for (int c = 0; c < classes.GetSize(); ++c) {
    if (GalleryNames::IsSafeName(classes[c])) {
      safeClasses.Add(classes[c]);
    } else {
      CString refused;
      refused.Format(_T("图库目录名称无效，未导出：%s"), classes[c].GetString());
      arrFailed.Add(refused);
    }
  }
  // The enumerator below is told the count up front, so it gets only the classes that will
  // actually be written.
  classes.Copy(safeClasses);
  CXTPPropExchangeEnumeratorPtr classEnum(px.GetEnumerator(_T("Class")));
  // The count given here must equal the number of GetNext calls that follow, once for each entry
  // in classes.
  POSITION classPos = classEnum->GetPosition((DWORD)classes.GetSize());
  for (int c = 0; c < classes.GetSize(); ++c) {
    CXTPPropExchangeSection cls(classEnum->GetNext(classPos));
    CString name = classes[c], site = m_strWebSite;
    PX_String(cls, _T("Name"), name);
    PX_String(cls, _T("WebSite"), site);
    const CString classKey = GetKey(name);
    const CString classDir = m_strExportBase + _T("\\") + classKey;
    // The class folder is created even if none of its items copy.
    FileUtils::MkMDir(classDir);

    CStringArray items;
    reader.GetAllItemNames(name, items, false);
    std::vector<int> copied;
    for (int i = 0; i < items.GetSize(); ++i) {
      if (!GalleryNames::IsSafeRelativePath(items[i])) {
        CString refused;
        refused.Format(_T("图块名称无效，未导出：%s\\%s"), name.GetString(), items[i].GetString());
        arrFailed.Add(refused);
        continue;
      }
      const CString itemKey = GetKey(items[i]);
      const CString source = galleryDir + _T("\\") + name + _T("\\") + items[i];
      const CString target = classDir + _T("\\") + itemKey;
      CString failure;
      // The .sld is copied only after the .dwg succeeds, and either failure leaves the item out of
      // the list.
      if (!FileUtils::CopyFile(source + _T(".dwg"), target + _T(".dwg"), true))
        failure.Format(_T("拷贝图库文件 %s.dwg 到 %s.dwg 失败。"), source.GetString(), target.GetString());
      else if (!FileUtils::CopyFile(source + _T(".sld"), target + _T(".sld"), true))
        failure.Format(_T("拷贝图库文件 %s.sld 到 %s.sld 失败。"), source.GetString(), target.GetString());
      if (!failure.IsEmpty()) {
        arrFailed.Add(failure);
        continue;
      }
      // Only copied items are listed. The item enumerator is opened after this loop because it
      // needs their final count.
      copied.push_back(i);
    }
    CXTPPropExchangeEnumeratorPtr itemEnum(cls->GetEnumerator(_T("Item")));
    POSITION itemPos = itemEnum->GetPosition((DWORD)copied.size());
    for (int i : copied) {
      CXTPPropExchangeSection item(itemEnum->GetNext(itemPos));
      const CString itemKey = GetKey(items[i]);
      CString itemName = items[i], dwg, sld;
      // The list holds paths relative to the export base, with "/" as the separator.
      dwg.Format(_T("%s/%s.dwg"), classKey.GetString(), itemKey.GetString());
      sld.Format(_T("%s/%s.sld"), classKey.GetString(), itemKey.GetString());
      PX_String(item, _T("Name"), itemName);
      PX_String(item, _T("DwgFile"), dwg);
      PX_String(item, _T("SldFile"), sld);
    }
  }
  // Created here as well, so the save works even when there are no classes.
  FileUtils::MkMDir(m_strExportBase);
  if (!px.SaveToFile(m_strExportBase + _T("\\GalleryList.xml"))) {
    strError = _T("保存GalleryList.xml失败！");
    return false;
  }
  // Success can still come with entries in arrFailed.
  return true;
}
