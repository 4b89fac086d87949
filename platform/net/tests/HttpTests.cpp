/*
 * Tests the HTTP layer through three faces against the fixture's local web service. The first is
 * the class-library face: AfxParseURL, CInternetSession, CHttpConnection and CHttpFile. The second
 * is ktn::HttpRequest, and the third is the free functions URLDownloadToFileW, IsNetworkAlive,
 * InternetGetConnectedState and InternetCheckConnectionW. Faults scripted on the server (drop at a
 * byte, stall at a byte, redirect) drive the failure paths. The environment variables
 * KTN_HTTP_MAX_REDIRECTS, KTN_HTTP_CA_FILE and KTN_NETWORK_CHECK_URL change behaviour, and the
 * tests unset them once done.
 */
#include <net/Http.h>

#include "NetTestSupport.h"

#include <cstdlib>

namespace {

using namespace nettest;

// The passing cases show several rules: the port defaults by scheme, the fragment is dropped but
// the query kept, an empty path becomes "/", user info is dropped, and an IPv6 host keeps its
// brackets. Rejected inputs are a missing scheme, a non-web scheme, an empty host, port 0, a port
// above 65535 and a port with non-digits.
TEST(AfxParseURLTest, SplitsAddresses) {
  struct Case {
    const wchar_t* url;
    BOOL ok;
    DWORD service;
    const wchar_t* server;
    const wchar_t* object;
    INTERNET_PORT port;
  };
  const Case cases[] = {
      {L"http://127.0.0.1/a/b.xml", TRUE, AFX_INET_SERVICE_HTTP, L"127.0.0.1", L"/a/b.xml", 80},
      {L"http://127.0.0.1:8080/下载/包.zip?v=1#top", TRUE, AFX_INET_SERVICE_HTTP, L"127.0.0.1", L"/下载/包.zip?v=1",
       8080},
      {L"HTTPS://example.test", TRUE, AFX_INET_SERVICE_HTTPS, L"example.test", L"/", 443},
      {L"http://user:pw@host:81?q", TRUE, AFX_INET_SERVICE_HTTP, L"host", L"/?q", 81},
      {L"http://[::1]:8081/x", TRUE, AFX_INET_SERVICE_HTTP, L"[::1]", L"/x", 8081},
      {L"127.0.0.1/a", FALSE, 0, L"", L"", 0},
      {L"mailto://x", FALSE, 0, L"", L"", 0},
      {L"http:///a", FALSE, 0, L"", L"", 0},
      {L"http://host:0/a", FALSE, 0, L"", L"", 0},
      {L"http://host:99999/a", FALSE, 0, L"", L"", 0},
      {L"http://host:8x/a", FALSE, 0, L"", L"", 0},
  };
  for (const Case& c : cases) {
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok) << c.url;
    // Outputs are not checked when parsing fails.
    if (!c.ok) continue;
    EXPECT_EQ(service, c.service) << c.url;
    EXPECT_EQ(server, CString(c.server)) << c.url;
    EXPECT_EQ(object, CString(c.object)) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
}

// Fixture for class-library requests to the served folder.
class HttpTest : public ServedFolder {
 protected:
  // GET of a path through the class library, as the suite does it.
  std::unique_ptr<CHttpFile> Get(const wchar_t* object, int port = 0) {
    CInternetSession session;
    // Caps the connect wait at 2000 ms, so the closed-port case fails quickly.
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 2000);
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection(L"127.0.0.1", static_cast<INTERNET_PORT>(port ? port : m_web->Port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, object));
    file->SendRequest();
    return file;
  }
};

TEST_F(HttpTest, GetReadsTheWholeBody) {
  std::string data = Serve("包/data.bin", 100000);
  auto file = Get(L"/包/data.bin");
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  DWORD length = 0;
  // The length is read back as a number through HTTP_QUERY_FLAG_NUMBER.
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length));
  EXPECT_EQ(length, data.size());
  std::string got;
  char buf[10240];
  while (UINT n = file->Read(buf, sizeof buf)) got.append(buf, n);
  EXPECT_EQ(got, data);
  // A read after the end keeps returning 0.
  EXPECT_EQ(file->Read(buf, sizeof buf), 0u);

  // A 404 comes back as a status, not as an exception.
  auto missing = Get(L"/nothing.bin");
  missing->QueryInfoStatusCode(status);
  EXPECT_EQ(status, 404u);
}

TEST_F(HttpTest, PostSendsTheBody) {
  CInternetSession session;
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection(L"127.0.0.1", static_cast<INTERNET_PORT>(m_web->Port())));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, L"/upload"));
  // Bytes(5000, 3) yields the 5000-byte body, and Upload later returns what the server received at
  // that path.
  std::string body = Bytes(5000, 3);
  EXPECT_TRUE(file->SendRequest(nullptr, 0, body.data(), static_cast<DWORD>(body.size())));
  DWORD status = 0;
  file->QueryInfoStatusCode(status);
  EXPECT_EQ(status, 200u);
  std::string received;
  EXPECT_TRUE(m_web->Upload("/upload", received));
  EXPECT_EQ(received, body);
}

// Failures are thrown as the class library throws them, with a code and a text.
TEST_F(HttpTest, FailuresThrowInternetExceptions) {
  // Failures arrive as a thrown CInternetException pointer, which the catcher must release with
  // Delete.
  try {
    Get(L"/x", ClosedPort());
    FAIL() << "no exception";
  } catch (CInternetException* e) {
    EXPECT_EQ(e->m_dwError, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    wchar_t text[260];
    EXPECT_TRUE(e->GetErrorMessage(text, 260));
    // The message text must contain the expected localized connect-failure phrase.
    EXPECT_NE(std::wstring(text).find(L"无法与服务器建立连接"), std::wstring::npos);
    e->Delete();
  }
  // A body cut short fails at the read that finds it, never as a clean end.
  Serve("cut.bin", 50000);
  // The connection is cut after 20000 bytes, once.
  m_web->SetFault("/cut.bin", {ktn::Fault::DropAt, 20000, 1});
  auto file = Get(L"/cut.bin");
  char buf[10240];
  size_t total = 0;
  try {
    while (UINT n = file->Read(buf, sizeof buf)) total += n;
    FAIL() << "read " << total << " bytes without an error";
  } catch (CInternetException* e) {
    EXPECT_EQ(e->m_dwError, static_cast<DWORD>(ERROR_INTERNET_CONNECTION_ABORTED));
    e->Delete();
  }
  // No more bytes may be delivered than the server sent before the cut.
  EXPECT_LE(total, 20000u);
}

TEST_F(HttpTest, StalledReplyTimesOut) {
  Serve("slow.bin", 50000);
  // A count of -1 keeps the stall for every request until ReleaseStalls.
  m_web->SetFault("/slow.bin", {ktn::Fault::StallAt, 1000, -1});
  ktn::HttpRequest::Options options;
  // With no byte arriving for 1 second, the read gives up.
  options.stallSeconds = 1;
  ktn::HttpRequest request("GET", m_web->Url("/slow.bin"), options);
  ASSERT_TRUE(request.Send());
  char buf[4096];
  long n;
  while ((n = request.Read(buf, sizeof buf)) > 0) {
  }
  // A read returns -1 on failure, and Kind tells a timeout apart from other errors.
  EXPECT_EQ(n, -1);
  EXPECT_EQ(request.Kind(), ktn::HttpRequest::Timeout);
  // Frees the server's stalled reply so that the fixture can shut down.
  m_web->ReleaseStalls();
}

TEST_F(HttpTest, UrlDownloadToFileReplacesOnlyWithACompleteFile) {
  std::string data = Serve("pack.zip", 80000);
  fs::path target = m_local / "sub" / "pack.zip";
  std::wstring native = Wide(target);
  // The first call writes the whole file, since there is no fault yet.
  EXPECT_EQ(URLDownloadToFileW(nullptr, Url("/pack.zip").c_str(), native.c_str(), 0, nullptr), S_OK);
  EXPECT_EQ(ReadAll(target), data);

  WriteAll(target, "good old file");
  m_web->SetFault("/pack.zip", {ktn::Fault::DropAt, 40000, 1});
  // A body dropped at 40000 maps to INET_E_DOWNLOAD_FAILURE, and a 404 maps to
  // INET_E_RESOURCE_NOT_FOUND.
  EXPECT_EQ(URLDownloadToFileW(nullptr, Url("/pack.zip").c_str(), native.c_str(), 0, nullptr), INET_E_DOWNLOAD_FAILURE);
  EXPECT_EQ(URLDownloadToFileW(nullptr, Url("/missing.zip").c_str(), native.c_str(), 0, nullptr),
            INET_E_RESOURCE_NOT_FOUND);
  // Neither failure touches the existing target.
  EXPECT_EQ(ReadAll(target), "good old file");
  // No ".part" file is left behind either.
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

TEST_F(HttpTest, RedirectsAreFollowedUpToTheLimit) {
  std::string data = Serve("moved.bin", 1000);
  // The last Fault field is the address that the redirect names.
  m_web->SetFault("/old.bin", {ktn::Fault::Redirect, 0, -1, "/moved.bin"});
  ktn::HttpRequest one("GET", m_web->Url("/old.bin"));
  ASSERT_TRUE(one.Send());
  EXPECT_EQ(one.Status(), 200);
  std::string got(2000, '\0');
  got.resize(static_cast<size_t>(one.Read(got.data(), got.size())));
  EXPECT_EQ(got, data);

  // A loop ends at the limit with an error, not with a reply.
  ::setenv("KTN_HTTP_MAX_REDIRECTS", "3", 1);
  m_web->SetFault("/loop", {ktn::Fault::Redirect, 0, -1, "/loop"});
  ktn::HttpRequest loop("GET", m_web->Url("/loop"));
  EXPECT_FALSE(loop.Send());
  EXPECT_EQ(loop.Kind(), ktn::HttpRequest::TooManyRedirects);
  // With a limit of 3, the server sees 4 requests: the first plus three followed redirects.
  EXPECT_EQ(m_web->CountRequests("/loop"), 4);
  ::unsetenv("KTN_HTTP_MAX_REDIRECTS");
  // Only to web addresses.
  m_web->SetFault("/away", {ktn::Fault::Redirect, 0, -1, "file:///etc/passwd"});
  ktn::HttpRequest away("GET", m_web->Url("/away"));
  // A redirect to a file: address is refused, not followed.
  EXPECT_FALSE(away.Send());
}

// A request opened with INTERNET_FLAG_NO_AUTO_REDIRECT gets the redirect as
// its reply, with the address it names, and nothing is asked of that address.
TEST_F(HttpTest, ARequestMayTakeTheRedirectAsItsReply) {
  Serve("moved.bin", 1000);
  m_web->SetFault("/old.bin", {ktn::Fault::Redirect, 0, -1, "/moved.bin"});
  CInternetSession session;
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection(L"127.0.0.1", static_cast<INTERNET_PORT>(m_web->Port())));
  // Argument 4 is the version slot, which is unused here; the last argument is the flags.
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/old.bin", nullptr, 1,
                                                          nullptr, nullptr, INTERNET_FLAG_NO_AUTO_REDIRECT));
  ASSERT_TRUE(file->SendRequest());
  DWORD status = 0;
  file->QueryInfoStatusCode(status);
  EXPECT_EQ(status, 302u);
  CString location;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_LOCATION, location));
  EXPECT_EQ(location, L"/moved.bin");
  // The named address was never requested.
  EXPECT_EQ(m_web->CountRequests("/moved.bin"), 0);
  // Without the flag the redirect is followed.
  std::unique_ptr<CHttpFile> followed(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/old.bin"));
  ASSERT_TRUE(followed->SendRequest());
  followed->QueryInfoStatusCode(status);
  EXPECT_EQ(status, 200u);
  // Once the redirect is followed, the final 200 reply has no Location.
  EXPECT_FALSE(followed->QueryInfo(HTTP_QUERY_LOCATION, location));
}

// A self-signed certificate for 127.0.0.1; false without openssl.
bool MakeCertificate(const fs::path& cert, const fs::path& key) {
  std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  // This is true only when the command exits with status 0.
  return std::system(cmd.c_str()) == 0;
}

// HTTPS certificates are verified: a server whose certificate no authority we
// trust signed is refused, and accepted once its authority is configured.
TEST_F(HttpTest, HttpsCertificatesAreVerified) {
  fs::path cert = m_dir / "cert.pem", key = m_dir / "key.pem";
  // Without openssl the test is skipped rather than failed.
  if (!MakeCertificate(cert, key)) GTEST_SKIP() << "no openssl to make a certificate";
  Serve("secure.bin", 3000);
  // Serves the same content folder over TLS with the new certificate and key.
  ktn::WebService tls(m_content.string(), cert.string(), key.string());
  ASSERT_TRUE(tls.Start());
  ktn::HttpRequest refused("GET", tls.Url("/secure.bin"));
  EXPECT_FALSE(refused.Send());
  // An unknown authority is reported as a Certificate failure.
  EXPECT_EQ(refused.Kind(), ktn::HttpRequest::Certificate);
  ::setenv("KTN_HTTP_CA_FILE", cert.c_str(), 1);
  ktn::HttpRequest trusted("GET", tls.Url("/secure.bin"));
  // The same certificate, named as the CA file, is then trusted.
  EXPECT_TRUE(trusted.Send());
  EXPECT_EQ(trusted.Status(), 200);
  ::unsetenv("KTN_HTTP_CA_FILE");
}

TEST_F(HttpTest, NetworkChecksProbeTheConfiguredAddress) {
  DWORD flags = 0;
  ::unsetenv("KTN_NETWORK_CHECK_URL");
  // With no check address set, the check still reports a LAN connection.
  EXPECT_TRUE(IsNetworkAlive(&flags));
  EXPECT_EQ(flags, static_cast<DWORD>(NETWORK_ALIVE_LAN));

  ::setenv("KTN_NETWORK_CHECK_URL", m_web->Url("/").c_str(), 1);
  EXPECT_TRUE(IsNetworkAlive(&flags));
  EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
  EXPECT_TRUE(flags & INTERNET_CONNECTION_LAN);
  // A null address together with FLAG_ICC_FORCE_CONNECTION probes the configured address.
  EXPECT_TRUE(InternetCheckConnectionW(nullptr, FLAG_ICC_FORCE_CONNECTION, 0));

  // An address on a port where nothing listens.
  std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  ::setenv("KTN_NETWORK_CHECK_URL", closed.c_str(), 1);
  EXPECT_FALSE(IsNetworkAlive(&flags));
  // A failed check clears the flags to 0.
  EXPECT_EQ(flags, 0u);
  EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
  // InternetGetConnectedState reports OFFLINE in place of 0.
  EXPECT_EQ(flags, static_cast<DWORD>(INTERNET_CONNECTION_OFFLINE));
  // The byte-by-byte widening is exact here because the address is ASCII.
  EXPECT_FALSE(InternetCheckConnectionW(std::wstring(closed.begin(), closed.end()).c_str(), 0, 0));
  ::unsetenv("KTN_NETWORK_CHECK_URL");
}

// An https check address is verified like every transfer: refused while its
// authority is unknown, reachable once the configured authority file has it.
TEST_F(HttpTest, HttpsNetworkCheckTrustsTheConfiguredAuthority) {
  fs::path cert = m_dir / "cert.pem", key = m_dir / "key.pem";
  if (!MakeCertificate(cert, key)) GTEST_SKIP() << "no openssl to make a certificate";
  ktn::WebService tls(m_content.string(), cert.string(), key.string());
  ASSERT_TRUE(tls.Start());
  // The wide form of the address, used for both the environment variable and
  // InternetCheckConnectionW.
  std::wstring url = tls.Url(std::wstring(L"/"));
  ::setenv("KTN_NETWORK_CHECK_URL", CodePage::ToUtf8(url).c_str(), 1);
  DWORD flags = 0;
  // Both checks fail while the certificate's authority is unknown.
  EXPECT_FALSE(IsNetworkAlive(&flags));
  EXPECT_FALSE(InternetCheckConnectionW(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0));

  ::setenv("KTN_HTTP_CA_FILE", cert.c_str(), 1);
  // With the CA file set, the same address passes every check.
  EXPECT_TRUE(IsNetworkAlive(&flags));
  EXPECT_EQ(flags, static_cast<DWORD>(NETWORK_ALIVE_LAN));
  EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
  EXPECT_TRUE(InternetCheckConnectionW(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0));
  ::unsetenv("KTN_HTTP_CA_FILE");
  ::unsetenv("KTN_NETWORK_CHECK_URL");
}

}  // namespace
