#include <net/NetSettings.h>
#include <net/WinInet.h>

#include <win/CodePage.h>

#include "CurlLibrary.h"

namespace {

// A TCP connection (and TLS handshake for https) to the server of url.
bool Probe(const std::string& url) {
  ktn::net::StartTransport();
  CURL* c = ktn::net::curl::easy_init();
  if (!c) return false;
  ktn::net::curl::easy_setopt(c, CURLOPT_URL, url.c_str());
  ktn::net::SetUpTransfer(c);  // the same certificate checks as every transfer
  ktn::net::curl::easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
  ktn::net::curl::easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
  CURLcode rc = ktn::net::curl::easy_perform(c);
  ktn::net::curl::easy_cleanup(c);
  return rc == CURLE_OK;
}

// Whether the network is there: the probe of the setting's address, or yes.
bool NetworkThere() {
  std::string url = ktn::net::CheckUrl();
  return url.empty() || Probe(url);
}

}  // namespace

BOOL InternetGetConnectedState(LPDWORD flags, DWORD) {
  bool there = NetworkThere();
  if (flags) *flags = there ? INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED : INTERNET_CONNECTION_OFFLINE;
  return there ? TRUE : FALSE;
}

BOOL InternetCheckConnectionW(LPCWSTR url, DWORD, DWORD) {
  std::string target = url && *url ? CodePage::ToUtf8(url) : ktn::net::CheckUrl();
  if (target.empty()) return TRUE;
  return Probe(target) ? TRUE : FALSE;
}

BOOL IsNetworkAlive(LPDWORD flags) {
  bool there = NetworkThere();
  if (flags) *flags = there ? NETWORK_ALIVE_LAN : 0;
  return there ? TRUE : FALSE;
}
