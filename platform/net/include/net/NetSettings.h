// Settings of the network stand-in, from the environment.
//
//   KTN_NETWORK_CHECK_URL   the address the network checks probe (IsNetworkAlive,
//                           InternetGetConnectedState, the suite's connection
//                           check). Unset: no probe, the network counts as there.
//   KTN_HTTP_STALL_SECONDS  a transfer that receives nothing for this long fails
//                           (default 30).
//   KTN_HTTP_MAX_REDIRECTS  redirects followed (default 5).
//   KTN_HTTP_CA_FILE        certificate authorities for HTTPS (default: the
//                           system's). Certificates are always verified.
//   KTN_DOWNLOAD_STALL_SECONDS  a task of the download engine that gets no byte
//                           for this long fails (default 60).
//   KTN_DOWNLOAD_MAX_BYTES  the largest file a task of the download engine
//                           takes (default 1 GiB): one announced larger is
//                           refused at its headers, one that grows past it
//                           is stopped there.
#pragma once

#include <string>

namespace ktn::net {

std::string CheckUrl();
long StallSeconds();
long MaxRedirects();
std::string CaFile();
long DownloadStallSeconds();
long long DownloadMaxBytes();

// Starts libcurl once per process, whichever thread asks first.
void StartTransport();

// The options every transfer shares, on a libcurl easy handle: no signals,
// HTTP and HTTPS only (redirects too, followed up to MaxRedirects), the
// server's certificate and name verified (against CaFile when set).
void SetUpTransfer(void* easy);

}  // namespace ktn::net
