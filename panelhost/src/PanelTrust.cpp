/*
 * Parses URLs by hand into scheme, authority, host and port to decide which pages count as the
 * product's service or as the panel's own blank page. ServiceHosts derives the allowed hosts from
 * the specialty nodes' URLs. IsServicePage matches a page's host, or its host:port, against them.
 * IsSamePage compares URLs after lowercasing the scheme and the authority.
 */
#include "PanelTrust.h"

#include "PanelhostModule.h"
#include "SpecialtyInfoData.h"

namespace PanelTrust {

namespace {

CString SchemeOf(const CString& url) {
  int pos = url.Find(L"://");
  // Empty when there is no "://" or it opens the text; the scheme is lowercased.
  return pos <= 0 ? CString() : url.Left(pos).MakeLower();
}

// "user@host:port" of the address.
CString AuthorityOf(const CString& url) {
  int pos = url.Find(L"://");
  if (pos <= 0) return CString();
  CString rest = url.Mid(pos + 3);
  int end = rest.FindOneOf(L"/?#\\");
  return end < 0 ? rest : rest.Left(end);
}

CString Normalized(LPCTSTR lpszUrl) {
  CString url(lpszUrl ? lpszUrl : L"");
  url.Trim();
  CString scheme = SchemeOf(url), authority = AuthorityOf(url);
  if (scheme.IsEmpty()) return url;
  CString rest = url.Mid(scheme.GetLength() + 3 + authority.GetLength());
  if (rest.IsEmpty()) rest = L"/";
  return scheme + L"://" + authority.MakeLower() + rest;
}

}  // namespace

CString HostOf(LPCTSTR lpszUrl) {
  CString authority = AuthorityOf(lpszUrl ? lpszUrl : L"");
  int at = authority.ReverseFind(L'@');
  if (at >= 0) authority = authority.Mid(at + 1);
  if (authority.Left(1) == L"[") {
    int close = authority.Find(L']');
    return close < 0 ? CString() : authority.Mid(1, close - 1).MakeLower();
  }
  int colon = authority.Find(L':');
  if (colon >= 0) authority = authority.Left(colon);
  return authority.MakeLower();
}

int PortOf(LPCTSTR lpszUrl) {
  CString authority = AuthorityOf(lpszUrl ? lpszUrl : L"");
  int at = authority.ReverseFind(L'@');
  if (at >= 0) authority = authority.Mid(at + 1);
  int colon = authority.ReverseFind(L':');
  // A colon inside brackets is not a port: "[::1]" gives 0, while "[::1]:8080" gives 8080.
  if (colon < 0 || authority.Find(L']') > colon) return 0;
  return _wtoi(authority.Mid(colon + 1));
}

bool IsLoopbackHost(LPCTSTR lpszHost) {
  CString host(lpszHost ? lpszHost : L"");
  if (host.CompareNoCase(L"localhost") == 0 || host == L"::1") return true;
  if (host.Left(4) != L"127.") return false;
  int dots = 0;
  for (int i = 0; i < host.GetLength(); ++i) {
    if (host[i] == L'.')
      ++dots;
    else if (host[i] < L'0' || host[i] > L'9')
      return false;
  }
  // Accepts only "127." followed by digits with exactly three dots; "127.1" has one dot and fails.
  return dots == 3;
}

std::vector<CString> ServiceHosts() {
  std::vector<CString> hosts;
  const CSpecialtyInfoData* pData = CSpecialtyInfoData::GetSingletonPtr();
  for (int i = 0; i < pData->GetNodeCount(); ++i) {
    CSpecialtyInfoNode node;
    if (!pData->GetNode(i, node)) continue;
    CString host = HostOf(node.m_strURL);
    if (host.IsEmpty()) continue;
    // A port the address names binds the service to it.
    int port = PortOf(node.m_strURL);
    if (port) host.AppendFormat(L":%d", port);
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
  }
  return hosts;
}

bool IsServicePage(LPCTSTR lpszUrl) {
  CString url(lpszUrl ? lpszUrl : L"");
  CString scheme = SchemeOf(url), host = HostOf(url);
  if (host.IsEmpty()) return false;
  // Plain http is allowed only toward a loopback host.
  if (scheme != L"https" && !(scheme == L"http" && IsLoopbackHost(host))) return false;
  CString withPort = host;
  // An entry with a port matches only a URL naming that port. A URL without a port yields "host:0"
  // and matches bare entries only.
  withPort.AppendFormat(L":%d", PortOf(url));
  for (const CString& entry : ServiceHosts())
    if (entry == host || entry == withPort) return true;
  return false;
}

bool IsOwnPage(LPCTSTR lpszUrl) { return IsSamePage(lpszUrl, PanelhostModule::BlankPageUrl()); }

bool IsSamePage(LPCTSTR lpszA, LPCTSTR lpszB) {
  CString a = Normalized(lpszA), b = Normalized(lpszB);
  return !a.IsEmpty() && a == b;
}

}  // namespace PanelTrust
