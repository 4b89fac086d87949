/*
 * Moves one file from an unpacked package into place. The name is resolved inside the package's
 * folder, and the source is checked against the listed MD5. The file is copied only when the local
 * copy does not already match.
 */
#include "PackageFile.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "FileUtils.h"
#include "KitPackUtils.h"

namespace PackageFile {

CString SourceFile(LPCTSTR lpszSrcFolder, const CString& strName) {
  if (!CatalogUtils::IsSafeRelativeName(strName, true)) return CString();
  return CString(lpszSrcFolder) + strName;
}

bool VerifySource(LPCTSTR lpszSrcFolder, const CString& strName, const CString& strMD5) {
  CString strSource = SourceFile(lpszSrcFolder, strName);
  return !strSource.IsEmpty() && KitPackUtils::IsFileMD5(strSource, strMD5);
}

bool PutInPlace(LPCTSTR lpszSrcFolder, const CString& strName, const CString& strMD5, const CString& strLocal,
                LPCTSTR lpszKind, LPTSTR lpszError) {
  // A local file that already matches needs no copy, and the package's own copy is not checked in
  // that case.
  if (FileUtils::IsExist(strLocal) && KitPackUtils::IsFileMD5(strLocal, strMD5)) return true;
  if (!VerifySource(lpszSrcFolder, strName, strMD5)) {
    CatalogXmlUtils::SetErrorText(lpszError, L"%s %s 与其MD5不符。", lpszKind, strName.GetString());
    return false;
  }
  if (!FileUtils::CopyFile(SourceFile(lpszSrcFolder, strName), strLocal, true)) {
    CatalogXmlUtils::SetErrorText(lpszError, L"复制%s %s 失败。", lpszKind, strLocal.GetString());
    return false;
  }
  return true;
}

}  // namespace PackageFile
