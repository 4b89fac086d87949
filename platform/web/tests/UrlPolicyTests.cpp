/*
 * Checks which URLs count as trusted pages and which URL actions each may take: resource pages
 * always, files inside the install folder, and web pages whose host and port match an allowed
 * entry, with the settings also read from the environment.
 */
#include <web/ResourcePages.h>
#include <web/UrlPolicy.h>

#include <win/String.h>

#include <gtest/gtest.h>

using namespace ktn::web;

namespace {

// An entry with a port matches only that port; the entry without a port matched both plain http
// and https on 443.
const TrustSettings kSettings{L"/opt/kestran", {L"ask.kestran.cn", L"127.0.0.1:8080", L"[::1]:9000"}};

struct PageCase {
  const wchar_t* url;
  bool trusted;
};

TEST(UrlPolicy, TrustedPagesAreTheSuitesOwnAndAllowedHosts) {
  // Files must lie under the folder after .. and %2e%2e are undone, the folder itself and a
  // sibling sharing its prefix are refused, and a file URL may name only localhost; hosts compare
  // without case, ignore a trailing dot and come from the authority after any user part, never
  // from a path, query or fragment.
  const PageCase cases[] = {
      {L"res://Strata.arx/109", true},
      {L"RES://strata.arx/109#top", true},
      {L"res://Strata.arx/abc", false},
      {L"res://Strata.arx/", false},
      {L"file:///opt/kestran/sys/help.html", true},
      {L"file://localhost/opt/kestran/help.html", true},
      {L"/opt/kestran/sys/help.html", true},
      {L"\\opt\\kestran\\sys\\help.html", true},
      {L"file:///opt/kestran/../etc/passwd", false},
      {L"file:///opt/kestran/%2e%2e/etc/passwd", false},
      {L"/opt/kestran/sys/../../../etc/passwd", false},
      {L"file:///opt/kestran", false},
      {L"file:///opt/kestranother/x.html", false},
      {L"file://server/opt/kestran/x.html", false},
      {L"http://ask.kestran.cn/ask.html", true},
      {L"https://ASK.Kestran.CN:443/ask.html", true},
      {L"http://ask.kestran.cn./ask.html", true},
      {L"http://ask.kestran.cn.evil.com/", false},
      {L"http://evil.com/?ask.kestran.cn", false},
      {L"http://ask.kestran.cn@evil.com/", false},
      {L"http://evil.com\\@ask.kestran.cn/", false},
      {L"http://evil.com#@ask.kestran.cn", false},
      {L"http://127.0.0.1:8080/ask.html", true},
      {L"http://127.0.0.1:9090/ask.html", false},
      {L"http://127.0.0.1/ask.html", false},
      {L"http://[::1]:9000/x", true},
      {L"http://[::1]/x", false},
      {L"ftp://ask.kestran.cn/x", false},
      {L"javascript:alert(1)", false},
      {L"about:blank", false},
      {L"data:text/html,<p>x</p>", false},
      {L"", false},
  };
  for (const PageCase& c : cases) {
    // Both checks must agree on every case.
    EXPECT_EQ(c.trusted, IsTrustedPage(c.url, kSettings)) << CString(c.url).ToUtf8();
    EXPECT_EQ(c.trusted, MayUseExternal(c.url, kSettings)) << CString(c.url).ToUtf8();
  }
}

TEST(UrlPolicy, WithoutAnInstallFolderNoFileIsTrusted) {
  TrustSettings none{L"", {}};
  EXPECT_FALSE(IsTrustedPage(L"file:///opt/kestran/help.html", none));
  // With an empty folder even a file at the root is refused, while resource pages need no folder.
  EXPECT_FALSE(IsTrustedPage(L"/help.html", none));
  EXPECT_TRUE(IsTrustedPage(L"res://Strata.arx/109", none));
}

struct ActionCase {
  const wchar_t* url;
  DWORD action;
  DWORD buffer;
  HRESULT result;
  bool writes;
};

TEST(UrlPolicy, UrlActionsAreAllowedOnlyForTrustedPages) {
  // INET_E_DEFAULT_ACTION leaves the decision to the browser.
  const HRESULT D = INET_E_DEFAULT_ACTION;
  // A resource page is allowed actions 0x1200 through 0x15FF while the others tried keep the
  // default; an allowed host gets 0x1200 and 0x1400 but not 0x1201; a policy is written only with
  // S_OK, and a trusted page whose buffer is under four bytes gets S_FALSE while an untrusted one
  // still gets the default.
  const ActionCase cases[] = {
      // The suite's own pages: every control and script action.
      {L"res://Strata.arx/109", 0x1200, 4, S_OK, true},
      {L"res://Strata.arx/109", 0x1201, 4, S_OK, true},
      {L"res://Strata.arx/109", 0x13FF, 4, S_OK, true},
      {L"res://Strata.arx/109", 0x1400, 4, S_OK, true},
      {L"res://Strata.arx/109", 0x15FF, 8, S_OK, true},
      {L"file:///opt/kestran/help.html", 0x1201, 4, S_OK, true},
      // Applets and every other action keep the browser's default.
      {L"res://Strata.arx/109", 0x1C00, 4, D, false},
      {L"res://Strata.arx/109", 0x1CFF, 4, D, false},
      {L"res://Strata.arx/109", 0x1605, 4, D, false},
      {L"res://Strata.arx/109", 0x11FF, 4, D, false},
      {L"res://Strata.arx/109", 0x1600, 4, D, false},
      // An allowed host: scripts and safe controls, never unsafe controls.
      {L"http://ask.kestran.cn/ask.html", 0x1400, 4, S_OK, true},
      {L"http://ask.kestran.cn/ask.html", 0x1200, 4, S_OK, true},
      {L"http://ask.kestran.cn/ask.html", 0x1201, 4, D, false},
      // Everyone else: the browser decides.
      {L"http://evil.com/", 0x1400, 4, D, false},
      {L"http://evil.com/", 0x1201, 4, D, false},
      {L"file:///etc/x.html", 0x1201, 4, D, false},
      // A buffer too small for the policy.
      {L"res://Strata.arx/109", 0x1400, 3, S_FALSE, false},
      {L"res://Strata.arx/109", 0x1400, 0, S_FALSE, false},
      {L"http://evil.com/", 0x1400, 0, D, false},
  };
  for (const ActionCase& c : cases) {
    UrlActionDecision d = DecideUrlAction(c.url, c.action, c.buffer, kSettings);
    SCOPED_TRACE(CString(c.url).ToUtf8() + " action " + std::to_string(c.action));
    EXPECT_EQ(c.result, d.result);
    EXPECT_EQ(c.writes, d.writePolicy);
    if (d.writePolicy) {
      // Every written policy is the allow value.
      EXPECT_EQ(static_cast<DWORD>(URLPOLICY_ALLOW), d.policy);
    }
  }
}

TEST(TrustSettings, AllowedHostsComeFromTheEnvironment) {
  // Entries may be split by commas or semicolons; spaces around them are trimmed and empty entries
  // dropped.
  setenv("KTN_WEB_ALLOWED_HOSTS", "ask.kestran.cn, 127.0.0.1:8080;;other", 1);
  setenv("KTN_INSTALL_DIR", "/opt/kestran", 1);
  TrustSettings s = TrustSettingsFromEnvironment();
  // Unset at once, so later tests start without these variables.
  unsetenv("KTN_WEB_ALLOWED_HOSTS");
  unsetenv("KTN_INSTALL_DIR");
  EXPECT_EQ(L"/opt/kestran", s.installFolder);
  EXPECT_EQ((std::vector<std::wstring>{L"ask.kestran.cn", L"127.0.0.1:8080", L"other"}), s.allowedHosts);
}

}  // namespace
