/*
 * Builds and parses the names that link gallery items to drawing block names and to folders on
 * disk. A block name is kBlockPrefix followed by gallery and item joined with "$", with every
 * backslash turned into "$". Parsing takes the class from the piece before the first "$" after the
 * prefix, and the item from the piece after the last "$". The path checks run before a name is
 * joined to the root or cache folders, so that no joined name can reach outside those folders.
 */
#include "GalleryNames.h"

#include "SharedkitUtils.h"

namespace GalleryNames {

const TCHAR kBlockPrefix[] = _T("KTN$BENCHSET$");

CString GetGalleryRoot(LPCTSTR lpszGallery) {
  // Without an install folder the root would be relative to whatever the working folder is.
  const CString install = SharedkitUtils::GetRootDir();
  if (install.IsEmpty()) return CString();
  CString root = install + _T("Gallery\\");
  // A null gallery gives the Gallery folder itself, which ends in a backslash.
  if (lpszGallery) root += lpszGallery;
  return root;
}

CString GetGalleryBlockName(LPCTSTR lpszGallery, LPCTSTR lpszItem) {
  CString name;
  // kBlockPrefix already ends in "$". So gallery "Doors\Wood" and item "Single" give the prefix
  // followed by "Doors$Wood$Single" once the next line has replaced the backslash.
  name.Format(_T("%s%s$%s"), kBlockPrefix, lpszGallery ? lpszGallery : _T(""), lpszItem ? lpszItem : _T(""));
  name.Replace(_T('\\'), _T('$'));
  return name;
}

bool IsGalleryBlockName(LPCTSTR lpszName) {
  return lpszName && _tcsncmp(lpszName, kBlockPrefix, _tcslen(kBlockPrefix)) == 0;
}

bool GetGalleryBlockClass(LPCTSTR lpszName, CString& strClass) {
  if (!IsGalleryBlockName(lpszName)) return false;
  CString rest = lpszName + _tcslen(kBlockPrefix);
  rest.TrimLeft(_T('$'));
  int at = rest.Find(_T('$'));
  // An at of 0 would mean an empty class. The prefix plus "$Single" trims to "Single", which has
  // no "$" left, so it is refused.
  if (at <= 0) return false;
  strClass = rest.Left(at);
  return true;
}

bool GetGalleryBlockItem(LPCTSTR lpszName, CString& strItem) {
  if (!IsGalleryBlockName(lpszName)) return false;
  // The "$" that ends the prefix is not the item's: a name of the prefix and a class has none.
  CString rest = lpszName + _tcslen(kBlockPrefix);
  // For the prefix plus "Doors$Wood$Single", rest is "Doors$Wood$Single", the last "$" is at 10,
  // and the item is "Single".
  int at = rest.ReverseFind(_T('$'));
  if (at < 0 || at == rest.GetLength() - 1) return false;
  CString item = rest.Mid(at + 1);
  if (item.IsEmpty()) return false;
  strItem = item;
  return true;
}

CString GetGalleryCacheDir(bool bSys) {
  return SharedkitUtils::GetTempDir() + (bSys ? _T("Gallery\\Sys\\") : _T("Gallery\\User\\"));
}

CString GetGalleryCacheFileName(bool bSys, LPCTSTR lpszGallery, LPCTSTR lpszItem, bool bWithExt) {
  // An empty result means a refused name, and callers must check for it before using the value as
  // a path.
  if (!IsSafeName(lpszGallery) || !IsSafeRelativePath(lpszItem)) return CString();
  CString file = GetGalleryCacheDir(bSys) + lpszGallery + _T("\\") + lpszItem;
  if (bWithExt) file += _T(".sld");
  return file;
}

bool IsSafeRelativePath(LPCTSTR lpszPath) {
  if (!lpszPath || !lpszPath[0]) return false;
  CString piece;
  auto pieceIsSafe = [&]() { return !piece.IsEmpty() && piece != _T(".") && piece != _T(".."); };
  // Each piece between separators must be non-empty and neither "." nor "..". So "a\b" passes,
  // while "\a", "a\" and "a\..\b" fail. Control characters, DEL and ":" are refused anywhere in
  // the path.
  for (LPCTSTR p = lpszPath; *p; ++p) {
    TCHAR c = *p;
    if (c < 0x20 || c == 0x7F || c == _T(':')) return false;
    if (c == _T('\\') || c == _T('/')) {
      if (!pieceIsSafe()) return false;
      piece.Empty();
      continue;
    }
    piece += c;
  }
  return pieceIsSafe();
}

bool IsSafeName(LPCTSTR lpszName) {
  if (!IsSafeRelativePath(lpszName)) return false;
  // A name must also be a single piece, with no separator of either kind.
  return _tcschr(lpszName, _T('\\')) == nullptr && _tcschr(lpszName, _T('/')) == nullptr;
}

}  // namespace GalleryNames
