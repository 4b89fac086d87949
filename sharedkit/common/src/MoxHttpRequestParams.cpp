/*
 * Request defaults and the HTTP verb: the user agent is the system's ANSI string when it can be
 * read, otherwise it keeps its initial value.
 */
#include "MoxHttpRequestParams.h"

#include <net/UrlMon.h>

CMoxHttpRequestParams::CMoxHttpRequestParams() {
  char agent[1024] = {};
  DWORD size = sizeof agent;
  if (ObtainUserAgentString(0, agent, &size) == S_OK) m_strUserAgent = CodePage::FromAnsi(agent);
}

LPCTSTR CMoxHttpRequestParams::GetVerb() const {
  // Types 1 and 2 both send POST, 3 sends DELETE, and any other value, 0 included, sends GET.
  switch (m_nRequestType) {
    case 1:
    case 2:
      return _T("POST");
    case 3:
      return _T("DELETE");
    default:
      return _T("GET");
  }
}
