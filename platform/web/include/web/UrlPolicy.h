// The decisions the browser host takes for a page by its address: whether it
// is one of the suite's own pages, whether it may reach the host's external
// object, and what the browser's URL actions (the ActiveX and script actions
// a zone would prompt for) give it.
#pragma once
#include "TrustSettings.h"
#include "WebApi.h"

#include <win/Types.h>

#include <string>

namespace ktn::web {

// A module resource ("res://..."), a file under the install folder (a
// "file:" address or a plain path; no ".." step out of it), or a page of an
// allowed host over http or https.
KTN_WEB_API bool IsTrustedPage(const std::wstring& url, const TrustSettings& settings);

// The external object (window.external) is handed to trusted pages only.
KTN_WEB_API bool MayUseExternal(const std::wstring& url, const TrustSettings& settings);

// The answer to the browser's question "may the page at url take action?".
struct UrlActionDecision {
  HRESULT result;  // S_OK: policy written; S_FALSE: buffer too small; INET_E_DEFAULT_ACTION
  bool writePolicy;
  DWORD policy;  // URLPOLICY_ALLOW when writePolicy
};

// The ActiveX control actions (0x1200-0x13FF) and script actions
// (0x1400-0x15FF) are allowed for trusted pages, except that running
// unsigned/unsafe ActiveX controls (0x1201) is never allowed for a page that
// does not come from this machine; everything else, and every action of
// other pages, goes to the browser's default policy. bufferSize is the
// caller's policy buffer in bytes; less than 4 gives S_FALSE for an allowed action.
KTN_WEB_API UrlActionDecision DecideUrlAction(const std::wstring& url, DWORD action, DWORD bufferSize,
                                              const TrustSettings& settings);

}  // namespace ktn::web

#ifndef INET_E_DEFAULT_ACTION
#define INET_E_DEFAULT_ACTION ((HRESULT)0x800C0011L)
#endif
#ifndef URLPOLICY_ALLOW
#define URLPOLICY_ALLOW 0x00
#endif
