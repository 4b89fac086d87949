// What the suite parses from a server's reply: the input is the whole reply
// (status line, headers, body) that a server on loopback sends to each
// request, fetched through the WinINet-style calls (status, headers, body
// read to its end) and through URLDownloadToFile.
#include "FuzzSupport.h"

#include <net/HttpConnection.h>
#include <net/HttpFile.h>
#include <net/InternetException.h>
#include <net/InternetSession.h>
#include <net/UrlMon.h>

#include "ReplyServer.h"

namespace {

void FetchThroughSession(int port) {
  CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 2000);
  try {
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(L"127.0.0.1", INTERNET_PORT(port)));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/pack.zip"));
    if (file->SendRequest()) {
      DWORD status = 0, length = 0;
      CString text;
      file->QueryInfoStatusCode(status);
      file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length);
      file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, text);
      file->QueryInfo(HTTP_QUERY_LAST_MODIFIED, text);
      char body[4096];
      while (file->Read(body, sizeof body) > 0) {
      }
    }
    file->Close();
    connection->Close();
  } catch (CInternetException* e) {
    e->Delete();
  }
  session.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Replies come from loopback, never through a proxy of the environment.
  setenv("no_proxy", "*", 1);
  setenv("NO_PROXY", "*", 1);
  setenv("KTN_HTTP_STALL_SECONDS", "2", 1);
  fuzz::Server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReplyServer& server = fuzz::Server();
  server.SetReply(fuzz::Bytes(data, size));
  FetchThroughSession(server.Port());

  const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/UpdateInfo.xml";
  const std::wstring file = fuzz::Wide(fuzz::ScratchFolder() / "UpdateInfo.xml");
  URLDownloadToFileW(nullptr, url.c_str(), file.c_str(), 0, nullptr);
  return 0;
}
