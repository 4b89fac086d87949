/*
 * Tests the handle-based client API against the fixture's local web service. A request comes from
 * InternetOpenW, then InternetConnectW, then HttpOpenRequestW. It is sent with HttpSendRequestW,
 * then read through HttpQueryInfoW and InternetReadFile, and released with InternetCloseHandle.
 * Handles form a tree: closing the session also closes its connection and requests, and a closed
 * handle fails with ERROR_INVALID_HANDLE. Failures set GetLastError codes instead of throwing.
 * InternetCrackUrlW is tested on its own for both buffer output and pointer output.
 */
#include <net/WinInet.h>

#include "NetTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace nettest;

// Text of a header through the two-call protocol the client uses.
std::wstring QueryText(HINTERNET request, DWORD level) {
  // The first call, with a null buffer, must fail with ERROR_INSUFFICIENT_BUFFER and set length to
  // the bytes needed, terminator included. A success or any other error counts as no header, and
  // that error is left for the caller to check.
  DWORD length = 0;
  if (HttpQueryInfoW(request, level, nullptr, &length, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return L"<none>";
  // Two spare characters beyond the reported size.
  std::vector<wchar_t> buffer(length / sizeof(wchar_t) + 2);
  DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, level, buffer.data(), &size, nullptr)) return L"<failed>";
  // On success the size counts bytes without the terminator, so it is one wchar_t less. For
  // "49000", 12 bytes are asked for and 10 reported.
  EXPECT_EQ(size, length - sizeof(wchar_t));
  return buffer.data();
}

class InternetHandlesTest : public ServedFolder {
 protected:
  // Stores the session and connection in the fixture, where TearDown closes the session, and
  // returns the request handle.
  HINTERNET Open(const wchar_t* object, int port = 0) {
    m_session = InternetOpenW(L"ktn-test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    m_connection = InternetConnectW(m_session, L"127.0.0.1", static_cast<INTERNET_PORT>(port ? port : m_web->Port()),
                                    nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return HttpOpenRequestW(m_connection, L"GET", object, nullptr, nullptr, nullptr, INTERNET_FLAG_RELOAD, 0);
  }
  void TearDown() override {
    if (m_session) InternetCloseHandle(m_session);
    ServedFolder::TearDown();
  }
  HINTERNET m_session = nullptr;
  HINTERNET m_connection = nullptr;
};

TEST_F(InternetHandlesTest, RangeRequestAndHeaders) {
  std::string data = Serve("pack.zip", 50000);
  HINTERNET request = Open(L"/pack.zip");
  ASSERT_NE(request, nullptr);
  const wchar_t* headers = L"Range: bytes=1000-\r\n";
  // A length of -1 means the header text is NUL-terminated.
  ASSERT_TRUE(HttpSendRequestW(request, headers, static_cast<DWORD>(-1), nullptr, 0));
  DWORD status = 0, size = sizeof status;
  ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
  EXPECT_EQ(status, 206u);
  // 50000 bytes minus the 1000 skipped leaves 49000.
  EXPECT_EQ(QueryText(request, HTTP_QUERY_CONTENT_LENGTH), L"49000");
  EXPECT_EQ(QueryText(request, HTTP_QUERY_LAST_MODIFIED), L"<none>");
  // The error comes from the first call inside QueryText.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
  std::string body;
  char buf[8192];
  DWORD got = 0;
  while (InternetReadFile(request, buf, sizeof buf, &got) && got) body.append(buf, got);
  EXPECT_EQ(body, data.substr(1000));
  EXPECT_EQ(m_web->Requests().back().range, "bytes=1000-");
  EXPECT_TRUE(InternetCloseHandle(request));
  // Closing a handle a second time fails.
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(InternetHandlesTest, FailuresSetInternetErrors) {
  HINTERNET request = Open(L"/x", ClosedPort());
  // Connecting to the closed port fails at send time, not at open time.
  EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  DWORD status = 0, size = sizeof status;
  // No status exists after a failed send.
  EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
  // Closed and cleared here, because the next Open overwrites m_session.
  InternetCloseHandle(m_session);
  m_session = nullptr;

  // A body cut short: the read that meets the cut fails.
  Serve("cut.bin", 40000);
  m_web->SetFault("/cut.bin", {ktn::Fault::DropAt, 10000, 1});
  request = Open(L"/cut.bin");
  ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
  char buf[8192];
  DWORD got = 0;
  BOOL ok;
  size_t total = 0;
  while ((ok = InternetReadFile(request, buf, sizeof buf, &got)) && got) total += got;
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
  // No more bytes arrive than the server sent before dropping.
  EXPECT_LE(total, 10000u);
}

// The client's manager closes a request from its own thread while a worker
// waits in a read: the read fails at once and the worker ends.
TEST_F(InternetHandlesTest, ClosingTheRequestEndsAPendingRead) {
  Serve("slow.bin", 40000);
  m_web->SetFault("/slow.bin", {ktn::Fault::StallAt, 5000, -1});
  HINTERNET request = Open(L"/slow.bin");
  ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
  // Set just before the first read, so the close lands while the worker is in or near its read.
  std::atomic<bool> reading{false};
  BOOL lastRead = TRUE;
  DWORD lastError = 0;
  std::thread worker([&] {
    char buf[8192];
    DWORD got = 0;
    reading = true;
    while ((lastRead = InternetReadFile(request, buf, sizeof buf, &got)) && got) {
    }
    lastError = GetLastError();
  });
  while (!reading) std::this_thread::yield();
  // The close comes from the main thread while the worker may still be blocked in the read.
  EXPECT_TRUE(InternetCloseHandle(request));
  worker.join();
  EXPECT_FALSE(lastRead);
  // Either error is accepted, because the close may come before the read starts or during it.
  EXPECT_TRUE(lastError == ERROR_INTERNET_OPERATION_CANCELLED || lastError == ERROR_INVALID_HANDLE) << lastError;
}

TEST_F(InternetHandlesTest, PostBody) {
  HINTERNET session = InternetOpenW(L"ktn", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(session, L"127.0.0.1", static_cast<INTERNET_PORT>(m_web->Port()), nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestW(connection, L"POST", L"/api/报告", nullptr, nullptr, nullptr, 0, 0);
  std::string body = "{\"a\":1}";
  // A header length of -1 again means NUL-terminated text, and the body goes as the last two
  // arguments.
  ASSERT_TRUE(HttpSendRequestW(request, L"Content-Type: application/json", static_cast<DWORD>(-1), body.data(),
                               static_cast<DWORD>(body.size())));
  std::string received;
  EXPECT_TRUE(m_web->Upload("/api/报告", received));
  EXPECT_EQ(received, body);
  InternetCloseHandle(session);  // takes the connection and the request along
  // The request went with its session, so closing it now fails.
  EXPECT_FALSE(InternetCloseHandle(request));
}

TEST(InternetCrackUrlTest, SplitsIntoBuffersOrPointers) {
  const wchar_t* url = L"https://user:pw@127.0.0.1:8443/dir/文件.zip?x=1#top";
  wchar_t host[64], path[64];
  URL_COMPONENTSW c{};
  c.dwStructSize = sizeof c;
  c.lpszHostName = host;
  c.dwHostNameLength = 64;
  c.lpszUrlPath = path;
  c.dwUrlPathLength = 64;
  // A length with no buffer asks for a pointer into url instead of a copy.
  c.dwSchemeLength = 1;  // as a pointer into url
  ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &c));
  EXPECT_EQ(c.nScheme, INTERNET_SCHEME_HTTPS);
  EXPECT_EQ(c.nPort, 8443);
  EXPECT_STREQ(host, L"127.0.0.1");
  // The length is set to the 9 characters copied, terminator excluded.
  EXPECT_EQ(c.dwHostNameLength, 9u);
  EXPECT_STREQ(path, L"/dir/文件.zip?x=1#top");  // the query stays with the path
  EXPECT_EQ(std::wstring(c.lpszScheme, c.dwSchemeLength), L"https");

  URL_COMPONENTSW d{};
  d.dwStructSize = sizeof d;
  // Requesting both as pointers splits the path from the extra info at the '?'.
  d.dwUrlPathLength = 1;
  d.dwExtraInfoLength = 1;
  ASSERT_TRUE(InternetCrackUrlW(L"http://host/a/b?q", 0, 0, &d));
  EXPECT_EQ(d.nPort, 80);
  EXPECT_EQ(std::wstring(d.lpszUrlPath, d.dwUrlPathLength), L"/a/b");
  EXPECT_EQ(std::wstring(d.lpszExtraInfo, d.dwExtraInfoLength), L"?q");

  URL_COMPONENTSW e{};
  e.dwStructSize = sizeof e;
  EXPECT_FALSE(InternetCrackUrlW(L"no scheme", 0, 0, &e));
  // Port 70000 exceeds 65535 and is rejected.
  EXPECT_FALSE(InternetCrackUrlW(L"http://host:70000/", 0, 0, &e));
  wchar_t tiny[4];
  e.lpszHostName = tiny;
  e.dwHostNameLength = 4;
  // "longhost" does not fit in 4 characters, so the call fails with ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(InternetCrackUrlW(L"http://longhost/", 0, 0, &e));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
