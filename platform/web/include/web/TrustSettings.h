// Which pages count as the suite's own: its module resources, files under the
// install folder, and the hosts the product's settings allow. Only these get
// the external object and the permissive URL actions.
#pragma once
#include "WebApi.h"

#include <string>
#include <vector>

namespace ktn::web {

struct TrustSettings {
  // The install folder ("" when unknown: no file counts as the suite's own).
  std::wstring installFolder;
  // Host names ("ask.example.com") or host:port ("127.0.0.1:8080"), compared
  // without regard to case. A name without a port allows every port.
  std::vector<std::wstring> allowedHosts;
};

// From the environment: KTN_INSTALL_DIR, and KTN_WEB_ALLOWED_HOSTS (names
// separated by commas, semicolons or spaces).
KTN_WEB_API TrustSettings TrustSettingsFromEnvironment();

// The settings browsers made from now on use (by default those of the
// environment, read when first asked for).
KTN_WEB_API void SetTrustSettings(const TrustSettings& settings);
KTN_WEB_API TrustSettings CurrentTrustSettings();

}  // namespace ktn::web
