// The handle-based internet calls against scripted replies: proxies with their
// credentials, verbs, replies without a length, a body cut short, the header
// texts, closing the session during a transfer, and the platform's agent text.
#include <net/UrlMon.h>
#include <net/WinInet.h>

#include "ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <win/CodePage.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using nettest::ScriptedHttpServer;

std::wstring QueryText(HINTERNET request, DWORD level) {
  DWORD length = 0;
  if (HttpQueryInfoW(request, level, nullptr, &length, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return L"<none>";
  std::wstring text(length / sizeof(wchar_t) + 1, L'\0');
  if (!HttpQueryInfoW(request, level, text.data(), &length, nullptr)) return L"<failed>";
  text.resize(length / sizeof(wchar_t));
  return text;
}

// Reads the whole body; the result of the last read call in ok.
std::string ReadBody(HINTERNET request, BOOL& ok) {
  std::string body;
  char buf[8192];
  DWORD got = 0;
  while ((ok = InternetReadFile(request, buf, sizeof buf, &got)) && got) body.append(buf, got);
  return body;
}

struct Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    if (session) InternetCloseHandle(session);
  }
};

Handles OpenTo(const wchar_t* server, int port, const wchar_t* verb, const wchar_t* object, DWORD access = 0,
               const wchar_t* proxy = nullptr) {
  Handles h;
  h.session = InternetOpenW(L"ktn-agent", access, proxy, nullptr, 0);
  h.connection = InternetConnectW(h.session, server, static_cast<INTERNET_PORT>(port), nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, 0);
  h.request = HttpOpenRequestW(h.connection, verb, object, nullptr, nullptr, nullptr,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  return h;
}

// A request through a proxy goes to the proxy, with the whole address and the
// proxy credentials set on the session handle.
TEST(InternetProxy, RequestsGoThroughTheProxyWithItsCredentials) {
  ScriptedHttpServer proxy;
  proxy.Reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  std::wstring where = L"127.0.0.1:" + std::to_wstring(proxy.Port());
  Handles h = OpenTo(L"updates.example.test", 80, L"GET", L"/setup/包.exe", INTERNET_OPEN_TYPE_PROXY, where.c_str());
  std::wstring user = L"代理", password = L"s3cret";
  ASSERT_TRUE(
      InternetSetOptionW(h.session, INTERNET_OPTION_PROXY_USERNAME, user.data(), static_cast<DWORD>(user.size())));
  ASSERT_TRUE(InternetSetOptionW(h.session, INTERNET_OPTION_PROXY_PASSWORD, password.data(),
                                 static_cast<DWORD>(password.size())));
  ASSERT_TRUE(HttpSendRequestW(h.request, nullptr, 0, nullptr, 0));
  BOOL ok;
  EXPECT_EQ(ReadBody(h.request, ok), "ok");
  auto heads = proxy.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].substr(0, heads[0].find("\r\n")), "GET http://updates.example.test/setup/%E5%8C%85.exe HTTP/1.1");
  // "代理:s3cret" in UTF-8, base64.
  EXPECT_NE(heads[0].find("Proxy-Authorization: Basic 5Luj55CGOnMzY3JldA=="), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("User-Agent: ktn-agent"), std::string::npos);
}

// Scripted replies: the verb as asked, a body whose end is the connection's
// close (no length: the query says so, the body is all there and the last read
// succeeds), a chunked body cut short (the last read fails), and header texts.
TEST(InternetReplies, LengthlessBodiesCutBodiesAndHeaderTexts) {
  ScriptedHttpServer server;
  server.Reply(
      "HTTP/1.1 200 OK\r\nServer: ktn-scripted/1.0\r\nLast-Modified: Tue, 01 Dec 2026 08:00:00 GMT\r\n"
      "Connection: close\r\n\r\nno length here");
  {
    Handles h = OpenTo(L"127.0.0.1", server.Port(), L"DELETE", L"/item/7");
    ASSERT_TRUE(HttpSendRequestW(h.request, L"X-Ktn: 1\r\n", static_cast<DWORD>(-1), nullptr, 0));
    EXPECT_EQ(QueryText(h.request, HTTP_QUERY_STATUS_CODE), L"200");
    EXPECT_EQ(QueryText(h.request, HTTP_QUERY_CONTENT_LENGTH), L"<none>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    EXPECT_EQ(QueryText(h.request, HTTP_QUERY_SERVER), L"ktn-scripted/1.0");
    EXPECT_EQ(QueryText(h.request, HTTP_QUERY_LAST_MODIFIED), L"Tue, 01 Dec 2026 08:00:00 GMT");
    BOOL ok;
    EXPECT_EQ(ReadBody(h.request, ok), "no length here");
    EXPECT_TRUE(ok);
    std::string head = server.Heads().back();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "DELETE /item/7 HTTP/1.1");
    EXPECT_NE(head.find("X-Ktn: 1"), std::string::npos);
  }
  server.Reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\nonly part of the chunk");
  {
    Handles h = OpenTo(L"127.0.0.1", server.Port(), L"GET", L"/cut");
    ASSERT_TRUE(HttpSendRequestW(h.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(QueryText(h.request, HTTP_QUERY_CONTENT_LENGTH), L"<none>");
    BOOL ok;
    std::string body = ReadBody(h.request, ok);
    EXPECT_FALSE(ok);
    EXPECT_LE(body.size(), std::string("only part of the chunk").size());
  }
}

// Closing the session handle while a worker waits for a reply that never comes
// ends the wait at once, and the handles below it are gone.
TEST(InternetReplies, ClosingTheSessionEndsAPendingSend) {
  ScriptedHttpServer server;
  server.Reply("", ScriptedHttpServer::Hold);
  Handles h = OpenTo(L"127.0.0.1", server.Port(), L"GET", L"/never");
  std::atomic<bool> sending{false};
  BOOL sent = TRUE;
  DWORD error = 0;
  std::thread worker([&] {
    sending = true;
    sent = HttpSendRequestW(h.request, nullptr, 0, nullptr, 0);
    error = GetLastError();
  });
  while (!sending) std::this_thread::yield();
  while (server.Heads().empty()) std::this_thread::yield();  // the request is out, its reply pending
  EXPECT_TRUE(InternetCloseHandle(h.session));
  worker.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
  EXPECT_FALSE(InternetCloseHandle(h.request));
  EXPECT_FALSE(InternetCloseHandle(h.connection));
  h.session = nullptr;
}

TEST(UserAgent, TheAgentTextFollowsTheSizeProtocol) {
  char small[8];
  DWORD size = sizeof small;
  EXPECT_EQ(ObtainUserAgentString(0, small, &size), E_OUTOFMEMORY);
  ASSERT_GT(size, sizeof small);
  std::string agent(size, '\0');
  EXPECT_EQ(ObtainUserAgentString(0, agent.data(), &size), S_OK);
  EXPECT_EQ(agent.rfind("Mozilla/", 0), 0u);
  EXPECT_EQ(agent.back(), '\0');
  EXPECT_LE(size, 1024u);
  EXPECT_EQ(ObtainUserAgentString(0, nullptr, &size), E_INVALIDARG);
}

}  // namespace
