// Which pages the panel's script bridge is open to. The online resources pages
// come from the product's web service: its hosts (and ports, where named) are
// those of the specialty list's catalogue addresses. A page of such a host is trusted over HTTPS (the
// browser verifies the certificate) or, for the loopback hosts of tests and
// local runs, over HTTP; the panel's own blank page is trusted too. Anything
// else (another host, another scheme, a page reached by a redirect or a link)
// gets no bridge.
#pragma once

#include <win/Platform.h>

#include <vector>

namespace PanelTrust {

// The host of an address ("127.0.0.1", "www.example.com"), lower case,
// without port and user; empty when the address has no host.
AFX_EXT_CLASS CString HostOf(LPCTSTR lpszUrl);
// The port written in the address, or 0.
AFX_EXT_CLASS int PortOf(LPCTSTR lpszUrl);
AFX_EXT_CLASS bool IsLoopbackHost(LPCTSTR lpszHost);
// The hosts of the specialty list's catalogue addresses, each with its port
// ("127.0.0.1:8080") when the address names one.
AFX_EXT_CLASS std::vector<CString> ServiceHosts();
// A page of the product's web service, by the rules above.
AFX_EXT_CLASS bool IsServicePage(LPCTSTR lpszUrl);
// The panel's own local page.
AFX_EXT_CLASS bool IsOwnPage(LPCTSTR lpszUrl);
// Two addresses of the same page (letter case of scheme and host, and a
// trailing separator, aside).
AFX_EXT_CLASS bool IsSamePage(LPCTSTR lpszA, LPCTSTR lpszB);

}  // namespace PanelTrust
