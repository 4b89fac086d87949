// The requests another copy of the desktop client sends to the running one:
// the input is the bytes of one connection; each line (as the single-instance
// service cuts them, at most its limit) is parsed and queued as the client
// does, and the queue is emptied as its frame empties it.
#include "FuzzSupport.h"

#include "frame/RemoteRequests.h"

#include <win/SingleInstance.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  CRemoteRequests requests;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    std::string line(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (line.size() <= ktn::SingleInstance::kMaxRequestBytes) requests.Push(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  CRemoteRequests::Request request;
  while (requests.Pop(request)) {
    if (request.kind == CRemoteRequests::Request::kOpenPage && request.page.IsEmpty()) __builtin_trap();
  }
  return 0;
}
