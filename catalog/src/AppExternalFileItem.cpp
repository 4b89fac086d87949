/*
 * Turns a kit pack's program file into an install path chosen by its extension, and exchanges its
 * FileType and LocalFile with a catalogue section.
 */
#include "AppExternalFileItem.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "FileUtils.h"

void CAppExternalFileItem::ExchangeMembers(CXTPPropExchangeSection& sec, int) {
  CatalogXmlUtils::ExchangeInt(sec, L"FileType", m_nFileType);
  CatalogXmlUtils::ExchangeText(sec, L"LocalFile", m_strLocalFile);
}

// The extension picks the folder, ignoring case: "a.LSP" goes under External\sys\, ".arx" and
// ".dll" go under the numbered sys folder, and any other extension gives empty.
CString CAppExternalFileItem::GetLocalFile() const {
  // A path below the external folder is allowed; one that leaves it is not.
  if (!CatalogUtils::IsSafeRelativeName(m_strLocalFile, true)) return CString();
  const CString ext = FileUtils::GetFileExt(m_strLocalFile);
  if (ext.CompareNoCase(L"lsp") == 0) return CatalogUtils::GetExternalSysDir() + m_strLocalFile;
  if (ext.CompareNoCase(L"arx") == 0 || ext.CompareNoCase(L"dll") == 0)
    return CatalogUtils::GetExternalSysXDir() + m_strLocalFile;
  return CString();
}
