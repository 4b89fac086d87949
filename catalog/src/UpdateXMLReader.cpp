/*
 * Fetches and reads the update description: the URL and local file name come from the Update
 * section of the product's settings file, the file is downloaded into the system folder, and one
 * Product entry is read from it. Validation clears every read field on failure, so a reader either
 * holds a complete, checked entry or nothing. IsNeedUpdate compares that entry's three-part
 * version with the installed product's, and GetInstallerLimit picks the installer size cap from
 * the description, the settings or a default.
 */
#include "UpdateXMLReader.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "InternetUtils.h"
#include "ProductData.h"
#include "StringUtils.h"

using namespace CatalogXmlUtils;

namespace {

// Reads one key; a missing key and an empty value both fail, so callers never get an empty string.
bool ReadUpdateKey(LPCTSTR key, CString& value) {
  CStringArray keys, values;
  keys.Add(key);
  FileUtils::ReadIni(L"Update", keys, values, CatalogUtils::GetProductRegFileName());
  if (values.GetSize() != 1 || values[0].IsEmpty()) return false;
  value = values[0];
  return true;
}

}  // namespace

bool CUpdateXMLReader::GetUpdateXmlURL(CString& url) { return ReadUpdateKey(L"UpdateURL", url); }

bool CUpdateXMLReader::GetUpdateXmlLocalFileName(CString& name) { return ReadUpdateKey(L"LocalFileName", name); }

void CUpdateXMLReader::ClearText() {
  m_strName.Empty();
  m_strVersion.Empty();
  m_strURL.Empty();
  m_strMD5.Empty();
  m_strDescriptionURL.Empty();
  m_nInstallerSize = 0;
}

namespace {

// A whole number of bytes, written in decimal digits only; 0 when it is not one.
ULONGLONG ReadByteCount(const CString& text) {
  // Up to 19 digits cannot overflow: the largest, 9999999999999999999, is below the 64-bit maximum
  // 18446744073709551615, which has 20 digits. Text "0" also returns 0, so it reads as not a size.
  if (text.IsEmpty() || text.GetLength() > 19) return 0;
  ULONGLONG value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return 0;
    value = value * 10 + static_cast<ULONGLONG>(text[i] - L'0');
  }
  return value;
}

}  // namespace

ULONGLONG CUpdateXMLReader::GetInstallerLimit() const {
  // A size from the description wins; then a configured ceiling that parses to a nonzero count;
  // then the built-in default.
  if (m_nInstallerSize) return m_nInstallerSize;
  CString ceiling;
  if (ReadUpdateKey(L"MaxInstallerSize", ceiling)) {
    ceiling.Trim();
    if (const ULONGLONG configured = ReadByteCount(ceiling)) return configured;
  }
  return kDefaultMaxInstallerBytes;
}

bool CUpdateXMLReader::IsWebAddress(const CString& url) {
  CString rest;
  if (url.Left(7).CompareNoCase(L"http://") == 0)
    rest = url.Mid(7);
  else if (url.Left(8).CompareNoCase(L"https://") == 0)
    rest = url.Mid(8);
  else
    return false;
  // A host is required; blanks and control characters are not part of an address.
  if (rest.IsEmpty() || rest[0] == L'/' || rest[0] == L'?' || rest[0] == L'#') return false;
  // The whole URL is scanned, scheme included, for blanks, control characters and DEL.
  for (int i = 0; i < url.GetLength(); ++i)
    if (url[i] <= L' ' || url[i] == 0x7F) return false;
  return true;
}

bool CUpdateXMLReader::Init(LPTSTR pszError) {
  ClearText();
  CString url, localName;
  if (!GetUpdateXmlURL(url) || !IsWebAddress(url)) {
    SetErrorText(pszError, L"获取升级版本信息Xml文件的URL出错！");
    return false;
  }
  // The description is stored in the system folder: a name leading out of it is refused.
  if (!GetUpdateXmlLocalFileName(localName) || !CatalogUtils::IsSafeRelativeName(localName, true)) {
    SetErrorText(pszError, L"获取升级版本信息Xml文件的本地存储位置出错！");
    return false;
  }
  const CString localFile = CatalogUtils::GetSysDir() + localName;
  CString source;
  // Three attempts, with the download capped at kMaxDescriptionBytes; source receives the address
  // the bytes finally came from.
  if (!InternetUtils::RepeatDownload(url, localFile, 3, pszError, kMaxDescriptionBytes, &source)) return false;
  if (!ReadFile(localFile, pszError)) return false;
  // Where the bytes came from, not where the asking began.
  m_strDescriptionURL = source;
  return true;
}

bool CUpdateXMLReader::ReadFile(const CString& fileName, LPTSTR pszError) {
  return ReadDescription(fileName).Report(pszError);
}

CCatalogResult CUpdateXMLReader::ReadDescription(const CString& fileName) {
  ClearText();
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"UpdateInfo");
  const CCatalogResult opened = OpenCatalog(px, fileName, L"加载升级版本信息Xml文件出错！");
  if (!opened) return opened;
  CString size;
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"Product"));
  for (POSITION pos = pEnum->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CString code;
    ExchangeText(sec, L"Code", code);
    // Only the first Product whose Code matches case-insensitively is read; with no match, Version
    // stays empty and the check below reports an error.
    if (code.CompareNoCase(L"Benchset") != 0) continue;
    ExchangeText(sec, L"Name", m_strName);
    ExchangeText(sec, L"Version", m_strVersion);
    ExchangeText(sec, L"URL", m_strURL);
    ExchangeText(sec, L"MD5", m_strMD5);
    ExchangeText(sec, L"Size", size);
    break;
  }
  if (m_strVersion.IsEmpty() || m_strURL.IsEmpty()) {
    ClearText();
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"读取升级版本信息Xml文件的信息出错！");
  }
  if (!IsWebAddress(m_strURL)) {
    ClearText();
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"读取URL地址信息出错！");
  }
  size.Trim();
  // An absent size leaves m_nInstallerSize 0, so GetInstallerLimit falls back; a present size must
  // parse to a nonzero byte count.
  if (!size.IsEmpty() && !(m_nInstallerSize = ReadByteCount(size))) {
    ClearText();
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"读取安装包大小信息出错！");
  }
  return CCatalogResult();
}

bool CUpdateXMLReader::GetVerNumberInfo(const CString& version, tagVERSIONNUMBER& number) {
  CStringArray pieces;
  // Exactly three dot-separated pieces are required, so "2.1" is rejected.
  if (StringUtils::DivideString(version, L".", pieces) != 3) return false;
  number.nNum1 = ToInt(pieces[0]);
  number.nNum2 = ToInt(pieces[1]);
  number.nNum3 = ToInt(pieces[2]);
  return true;
}

bool CUpdateXMLReader::IsNeedUpdate() const {
  CProductData product;
  product.Init();
  tagVERSIONNUMBER entry, installed;
  // If either version does not split into three pieces, no update is reported.
  if (!GetVerNumberInfo(m_strVersion, entry) || !GetVerNumberInfo(product.GetFullVersion(), installed)) return false;
  const int a[] = {entry.nNum1, entry.nNum2, entry.nNum3};
  const int b[] = {installed.nNum1, installed.nNum2, installed.nNum3};
  bool newer = false;
  // Compares piece by piece as numbers, so 2.1.10 is newer than 2.1.9; equal versions leave newer
  // false.
  for (int i = 0; i < 3; ++i) {
    if (a[i] != b[i]) {
      newer = a[i] > b[i];
      break;
    }
  }
  if (newer)
    DebugUtils::DebugPrintf(L"%s 检测到新版本:%s.\n", product.GetSoftName().GetString(), m_strVersion.GetString());
  else
    DebugUtils::DebugPrintf(L"%s 当前已经是最新版本.\n", product.GetSoftName().GetString());
  return newer;
}
