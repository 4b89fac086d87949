/*
 * Tests how OSVersionInfo turns version facts into a numeric code and a name, and what it reports
 * for the running platform. Make fills a Facts record with defaults for the optional fields, so
 * each table case sets only what it tests. Each case runs through both Classify and BuildName. The
 * second test checks the platform call's size rule and reported version, then the module's own
 * getters and packed version.
 */
#include "system/OSVersionInfo.h"

#include <win/Version.h>

#include <gtest/gtest.h>

namespace {

using OSVersionInfo::Facts;

// The defaults are a workstation with no suite, service pack 0, an empty product name, no WOW64
// and no starter flag.
Facts Make(DWORD platform, DWORD major, DWORD minor, BYTE product = VER_NT_WORKSTATION, WORD suite = 0, WORD pack = 0,
           const wchar_t* productName = L"", bool wow64 = false, bool starter = false) {
  Facts f;
  f.platformId = platform;
  f.major = major;
  f.minor = minor;
  f.productType = product;
  f.suiteMask = suite;
  f.servicePackMajor = pack;
  f.productName = productName;
  f.wow64 = wow64;
  f.starter = starter;
  return f;
}

TEST(OSVersionInfoTest, VersionsAreClassifiedAndNamed) {
  constexpr DWORD NT = VER_PLATFORM_WIN32_NT, W9X = VER_PLATFORM_WIN32_WINDOWS;
  struct Case {
    Facts facts;
    int code;
    const wchar_t* name;
  };
  // Versions without a code of their own classify as 0 and are named by their numbers; for
  // example, NT 6.2 gives 0 and "Windows6.2-Professional". Edition words come from the product
  // name, and "-X64" and "-SP<n>" are appended when those facts are set.
  const Case cases[] = {
      {Make(NT, 5, 1, VER_NT_WORKSTATION, VER_SUITE_PERSONAL, 2), 8, L"WindowsXP-Home-SP2"},
      {Make(NT, 5, 1, VER_NT_WORKSTATION, 0, 3), 8, L"WindowsXP-Professional-SP3"},
      {Make(NT, 5, 2, VER_NT_WORKSTATION), 9, L"WindowsXP-Professional"},
      {Make(NT, 5, 2, VER_NT_SERVER, 0, 2), 10, L"Windows2003-Server-SP2"},
      {Make(NT, 5, 0, VER_NT_DOMAIN_CONTROLLER, 0, 4), 7, L"Windows2000-Server-SP4"},
      {Make(NT, 6, 0, VER_NT_WORKSTATION, 0, 0, L"Windows Vista (TM) Home Basic"), 11, L"WindowsVista-Basic"},
      {Make(NT, 6, 0, VER_NT_SERVER, 0, 1, L"Windows Server (R) 2008 Enterprise"), 12,
       L"Windows2008-Server-Enterprise-SP1"},
      {Make(NT, 6, 1, VER_NT_WORKSTATION, 0, 0, L"Windows 7 Ultimate", true), 13, L"Windows7-Ultimate-X64"},
      {Make(NT, 6, 1, VER_NT_WORKSTATION, VER_SUITE_PERSONAL, 1, L"Windows 7 Home Premium"), 13,
       L"Windows7-Home-SP1"},
      {Make(NT, 6, 1, VER_NT_WORKSTATION, 0, 0, L"Windows 7 Starter", false, true), 13, L"Windows7-Starter"},
      {Make(NT, 6, 2, VER_NT_WORKSTATION, 0, 0, L"Windows 8 Professional"), 0, L"Windows6.2-Professional"},
      {Make(NT, 4, 0), 6, L"Windows4.0"},
      {Make(NT, 3, 51), 0, L"Windows3.51"},
      {Make(W9X, 4, 10), 3, L"Windows4.10"},
      {Make(W9X, 4, 90), 4, L"Windows4.90"},
      {Make(W9X, 5, 0), 0, L"Windows5.0"},
      {Make(VER_PLATFORM_WIN32s, 3, 1), 1, L"Windows3.1"},
      {Make(7, 6, 1), 0, L"Windows6.1"},
  };
  for (const Case& c : cases) {
    // The case's name, converted to UTF-8, labels any failure.
    SCOPED_TRACE(CodePage::ToUtf8(c.name));
    EXPECT_EQ(OSVersionInfo::Classify(c.facts), c.code);
    EXPECT_EQ(CString(OSVersionInfo::BuildName(c.facts)), CString(c.name));
  }
}

TEST(OSVersionInfoTest, ThePlatformAnswersTheVersionItDeclares) {
  OSVERSIONINFOW basic{};
  // A zero dwOSVersionInfoSize makes the call fail.
  EXPECT_FALSE(::GetVersionExW(&basic));  // no size given
  basic.dwOSVersionInfoSize = sizeof basic;
  ASSERT_TRUE(::GetVersionExW(&basic));
  EXPECT_EQ(basic.dwMajorVersion, 6u);
  EXPECT_EQ(basic.dwMinorVersion, 1u);
  EXPECT_EQ(basic.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));

  EXPECT_EQ(OSVersionInfo::GetPlatformCode(), OSVersionInfo::kWin7);
  EXPECT_EQ(OSVersionInfo::GetMajorVersion(), 6);
  EXPECT_EQ(OSVersionInfo::GetServicePackMajor(), 1);
  EXPECT_FALSE(OSVersionInfo::IsRemoteSession());
  EXPECT_FALSE(OSVersionInfo::IsWow64());
  // No edition in the registry store here: the plain name with its pack.
  EXPECT_EQ(CString(OSVersionInfo::GetOSVersionName()), CString(L"Windows7-SP1"));
  // Version 6.1 with service pack 1 packs to 0x60101.
  EXPECT_EQ(OSVersionInfo::PackedVersion(OSVersionInfo::QuerySystem()), 0x60101u);
}

}  // namespace
