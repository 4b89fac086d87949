// The browser host's trust of a page by its address: the input is the
// address, a NUL, then the allowed hosts as the environment gives them
// (KTN_WEB_ALLOWED_HOSTS) and, after another NUL, the install folder
// (KTN_INSTALL_DIR). The answers must agree with one another: only a trusted
// page gets the external object, and every URL action of any other page goes
// to the browser's default.
#include "FuzzSupport.h"

#include <web/TrustSettings.h>
#include <web/UrlPolicy.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [urlBytes, rest] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  const auto [hosts, folder] = fuzz::SplitAtNul(rest);
  setenv("KTN_WEB_ALLOWED_HOSTS", std::string(hosts).c_str(), 1);
  setenv("KTN_INSTALL_DIR", folder.empty() ? "/opt/ktn" : std::string(folder).c_str(), 1);
  const ktn::web::TrustSettings settings = ktn::web::TrustSettingsFromEnvironment();
  const std::wstring url = CodePage::FromUtf8(urlBytes);

  const bool trusted = ktn::web::IsTrustedPage(url, settings);
  if (ktn::web::MayUseExternal(url, settings) && !trusted) std::abort();
  for (DWORD action : {0x1001u, 0x1200u, 0x1201u, 0x1300u, 0x1400u, 0x1601u}) {
    for (DWORD buffer : {0u, 4u}) {
      const ktn::web::UrlActionDecision d = ktn::web::DecideUrlAction(url, action, buffer, settings);
      if (!trusted && d.result != INET_E_DEFAULT_ACTION) std::abort();
      if (d.writePolicy != (d.result == S_OK)) std::abort();
    }
  }
  return 0;
}
