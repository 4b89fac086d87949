// The shared services' HTTP request engine over a server's reply: the input
// is the whole reply (status line, headers, body) a server on loopback sends.
// The request goes through the engine's own steps on this thread (the engine
// runs them on its workers): connect, open, send with a range, the reply's
// headers read into the response info, the body read into the receive buffer
// to its end. Every byte counted must be in the buffer.
#include "FuzzSupport.h"

#include <MoxHttpResponseInfo.h>
#include <ReceiveBuffer.h>

#include "ReplyServer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Replies come from loopback, never through a proxy of the environment.
  setenv("no_proxy", "*", 1);
  setenv("NO_PROXY", "*", 1);
  setenv("KTN_HTTP_STALL_SECONDS", "2", 1);
  fuzz::Server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HINTERNET internet = InternetOpen(L"KtnFuzz", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  fuzz::ReplyServer& server = fuzz::Server();
  server.SetReply(fuzz::Bytes(data, size));
  HINTERNET connection = InternetConnect(internet, L"127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!connection) std::abort();
  HINTERNET request = HttpOpenRequest(connection, L"GET", L"/UpdateInfo.xml", nullptr, nullptr, nullptr, 0, 0);
  if (!request) std::abort();
  const wchar_t headers[] = L"Range: bytes=16-\r\n";
  HttpSendRequest(request, headers, static_cast<DWORD>(wcslen(headers)), nullptr, 0);

  CMoxHttpResponseInfo response;
  response.ReadHeaders(request);
  inner::CReceiveBuffer buffer;
  char piece[8192];
  DWORD got = 0;
  LONGLONG received = 0;
  while (InternetReadFile(request, piece, sizeof piece, &got) && got != 0) {
    received += got;
    buffer.Append(piece, got);
  }
  if (static_cast<LONGLONG>(buffer.GetSize()) != received) std::abort();
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  return 0;
}
