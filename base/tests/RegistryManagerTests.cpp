/*
 * Exercises the registry wrapper against hives stored as files in a scratch directory named by
 * KTN_REGISTRY_DIR. The fixture wipes that directory before and after each test. The tests cover
 * choosing the root and current key, how strings, numbers, dates, points, sizes, rects and (when
 * KTN_REGISTRY_FONTS is defined) fonts are stored and read back, reading from a hive whose file is
 * not writable, and creating, counting and deleting keys and values. Several checks open keys with
 * the raw Reg* calls to see the bytes the wrapper wrote.
 */
#include "RegistryManager.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class RegistryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ktntest::ScratchPath("ktn-regmgr");
    // Removing the directory first keeps hives from an earlier run from leaking in; the last
    // setenv argument of 1 overwrites any existing value.
    fs::remove_all(m_dir);
    ::setenv("KTN_REGISTRY_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KTN_REGISTRY_DIR");
    fs::remove_all(m_dir);
  }
  fs::path m_dir;
};

TEST_F(RegistryManagerTest, RootsAndCurrentPath) {
  CRegistryManager reg;
  // A new object starts at HKEY_CURRENT_USER with no current path.
  EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.PathIsValid());
  // Only the predefined roots are taken; an opened subkey is not.
  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  // A refused root returns 0 and leaves HKEY_CURRENT_USER in place.
  EXPECT_EQ(reg.SetRootKey(sub), 0);
  EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
  RegCloseKey(sub);
  EXPECT_EQ(reg.SetRootKey(HKEY_LOCAL_MACHINE), 1);

  // A missing key is refused and the old path stays; create makes it.
  EXPECT_EQ(reg.SetKey(L"Software\\Kestran", 1), 1);
  EXPECT_EQ(reg.SetKey(L"Software\\Missing", 0), 0);
  // The failure code is kept in the public m_lLastError.
  EXPECT_EQ(reg.m_lLastError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.GetCurrentPath(), CString(L"Software\\Kestran"));
  // Key names match regardless of case, and KeyExists can check under another root, passed as the
  // second argument, without changing the current one.
  EXPECT_EQ(reg.KeyExists(L"software\\KESTRAN"), 1);
  EXPECT_EQ(reg.KeyExists(L"Software\\Kestran", HKEY_CURRENT_USER), 0);

  // An empty path means the root itself.
  EXPECT_EQ(reg.SetKey(L"", 0), 1);
  EXPECT_FALSE(reg.PathIsValid());
  // With the root as the current key, values go straight into it, as the raw read of
  // HKEY_LOCAL_MACHINE with an empty subkey name confirms.
  EXPECT_EQ(reg.WriteInt(L"AtRoot", 5), 1);
  HKEY root = nullptr;
  // size starts at 4, the byte size of the DWORD buffer.
  DWORD v = 0, size = 4;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"", 0, KEY_READ, &root), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(root, L"AtRoot", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 5u);
  RegCloseKey(root);

  // ClearKey drops the path and also resets the root to HKEY_CURRENT_USER.
  EXPECT_EQ(reg.ClearKey(), 1);
  EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
}

// Keys of a hive that may not be written (the machine's, for an ordinary user)
// exist and read, since reading asks only for read rights.
TEST_F(RegistryManagerTest, ReadsFromAHiveThatMayNotBeWritten) {
  CRegistryManager writer;
  writer.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_EQ(writer.CreateKey(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestranBenchset"), 1);
  ASSERT_EQ(writer.WriteString(L"InstallLocation", L"C:\\Kestran\\"), 1);
  // With the owner's write bit removed from the machine hive file, keys still open for reading;
  // the bit is added back at the end of the test.
  fs::permissions(m_dir / "HKLM.hive", fs::perms::owner_write, fs::perm_options::remove);
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  const wchar_t* path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestranBenchset";
  EXPECT_EQ(reg.KeyExists(path), 1);
  EXPECT_EQ(reg.SetKey(path, 0), 1);
  EXPECT_EQ(reg.ValueExists(L"InstallLocation"), 1);
  EXPECT_EQ(reg.GetValueCount(), 1);
  EXPECT_EQ(reg.GetSubKeyCount(), 0);
  EXPECT_EQ(reg.ReadString(L"InstallLocation", L""), CString(L"C:\\Kestran\\"));
  // A write to the read-only hive reports 0.
  EXPECT_EQ(reg.WriteString(L"InstallLocation", L"D:\\"), 0);
  fs::permissions(m_dir / "HKLM.hive", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RegistryManagerTest, StringsUpTo254Characters) {
  CRegistryManager reg;
  ASSERT_EQ(reg.CreateKey(L"Software\\Kestran\\测试"), 1);
  // 254 characters plus the terminator is the most that is stored; 255 characters are refused and
  // the stored text stays as it was.
  CString longest(L'字', 254);
  EXPECT_EQ(reg.WriteString(L"Text", longest), 1);
  EXPECT_EQ(reg.ReadString(L"Text", L"default"), longest);
  EXPECT_EQ(reg.WriteString(L"Text", CString(L'x', 255)), 0);
  EXPECT_EQ(reg.ReadString(L"Text", L"default"), longest);  // unchanged
  EXPECT_EQ(reg.GetDataType(L"Text"), static_cast<DWORD>(REG_SZ));
  // GetDataSize includes the terminator: 255 characters times sizeof(TCHAR).
  EXPECT_EQ(reg.GetDataSize(L"Text"), static_cast<int>(255 * sizeof(TCHAR)));

  // A longer text written by another program gives the default.
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran\\测试", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  std::wstring big(300, L'y');
  RegSetValueExW(key, L"Big", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                 static_cast<DWORD>((big.size() + 1) * sizeof(wchar_t)));
  std::wstring expand = L"%TEMP%";
  RegSetValueExW(key, L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                 static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
  DWORD number = 7;
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4);
  RegCloseKey(key);
  // Text longer than 254 characters and a value that is not a string both fall back to the
  // default.
  EXPECT_EQ(reg.ReadString(L"Big", L"default"), CString(L"default"));
  EXPECT_EQ(reg.ReadString(L"Expand", L"default"), CString(L"%TEMP%"));  // not expanded
  EXPECT_EQ(reg.ReadString(L"Number", L"default"), CString(L"default"));
  // A REG_DWORD of another program reads as a number.
  EXPECT_EQ(reg.ReadDword(L"Number", 0), 7u);
}

TEST_F(RegistryManagerTest, NumbersAndStructuresRoundTripAsBinary) {
  CRegistryManager reg;
  ASSERT_EQ(reg.CreateKey(L"Software\\Kestran"), 1);
  // WriteInt stores REG_BINARY, yet ReadDword reads back the 32-bit pattern: -2 is 0xFFFFFFFE.
  EXPECT_EQ(reg.WriteInt(L"Int", -2), 1);
  EXPECT_EQ(reg.ReadDword(L"Int", 0), 0xFFFFFFFEu);
  EXPECT_EQ(reg.GetDataType(L"Int"), static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(reg.WriteBool(L"Bool", TRUE), 1);
  EXPECT_EQ(reg.ReadBool(L"Bool", FALSE), TRUE);
  EXPECT_EQ(reg.WriteColor(L"Color", RGB(1, 2, 3)), 1);
  EXPECT_EQ(reg.ReadColor(L"Color", 0), RGB(1, 2, 3));
  EXPECT_EQ(reg.WriteFloat(L"Float", 0.25), 1);
  EXPECT_EQ(reg.ReadFloat(L"Float", 1.0), 0.25);
  // A float value takes 8 bytes.
  EXPECT_EQ(reg.GetDataSize(L"Float"), 8);

  COleDateTime when(2024, 2, 29, 13, 30, 0);
  EXPECT_EQ(reg.WriteDateTime(L"When", when), 1);
  // A date takes 12 bytes, and reading it back restores the exact day value with a valid status.
  EXPECT_EQ(reg.GetDataSize(L"When"), 12);
  COleDateTime back = reg.ReadDateTime(L"When", COleDateTime());
  EXPECT_EQ(back.m_dt, when.m_dt);
  EXPECT_EQ(back.GetStatus(), COleDateTime::valid);
  COleDateTime fallback(2000, 1, 1, 0, 0, 0);
  EXPECT_EQ(reg.ReadDateTime(L"Float", fallback).m_dt, fallback.m_dt);  // 8 bytes are not a date

  POINT pt{-3, 4};
  SIZE sz{640, 480};
  RECT rc{1, 2, 300, 400};
  EXPECT_EQ(reg.WritePoint(L"Point", &pt), 1);
  EXPECT_EQ(reg.WriteSize(L"Size", &sz), 1);
  EXPECT_EQ(reg.WriteRect(L"Rect", &rc), 1);
  // The stored bytes are the little-endian 32-bit fields, in order.
  EXPECT_EQ(reg.GetDataSize(L"Rect"), 16);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran", 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE bytes[8];
  // size works both ways: it gives 8 bytes of room, and the Point value fills it exactly.
  DWORD size = 8;
  RegQueryValueExW(key, L"Point", nullptr, nullptr, bytes, &size);
  RegCloseKey(key);
  // -3 as a 32-bit two's-complement value is FD FF FF FF, followed by 4.
  const BYTE expected[8] = {0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

  POINT pt2{};
  SIZE sz2{};
  RECT rc2{};
  EXPECT_EQ(reg.ReadPoint(L"Point", &pt2), 1);
  EXPECT_EQ(reg.ReadSize(L"Size", &sz2), 1);
  EXPECT_EQ(reg.ReadRect(L"Rect", &rc2), 1);
  EXPECT_EQ(pt2.x, -3);
  EXPECT_EQ(pt2.y, 4);
  EXPECT_EQ(sz2.cx, 640);
  EXPECT_EQ(rc2.bottom, 400);
  // A value of the wrong size leaves the object untouched.
  RECT untouched{9, 9, 9, 9};
  EXPECT_EQ(reg.ReadRect(L"Point", &untouched), 0);
  EXPECT_EQ(untouched.left, 9);
  // A missing value also returns 0, and ReadInt gives back its default.
  EXPECT_EQ(reg.ReadRect(L"Missing", &untouched), 0);
  EXPECT_EQ(reg.ReadInt(L"Missing", 42), 42);
}

TEST_F(RegistryManagerTest, KeysAndValuesManagement) {
  CRegistryManager reg;
  // Deleting a key that does not exist counts as success.
  EXPECT_EQ(reg.DeleteKey(L"Software\\Nothing"), 1);
  ASSERT_EQ(reg.CreateKey(L"Software\\Kestran\\A"), 1);
  ASSERT_EQ(reg.CreateKey(L"Software\\Kestran\\B"), 1);
  ASSERT_EQ(reg.SetKey(L"Software\\Kestran", 0), 1);
  EXPECT_EQ(reg.GetSubKeyCount(), 2);
  EXPECT_EQ(reg.GetValueCount(), 0);
  reg.WriteInt(L"x", 1);
  // Value names match regardless of case.
  EXPECT_EQ(reg.ValueExists(L"X"), 1);
  EXPECT_EQ(reg.GetValueCount(), 1);
  EXPECT_EQ(reg.RenameValue(L"x", L"y"), 0);
  EXPECT_EQ(reg.ValueExists(L"y"), 0);
  EXPECT_EQ(reg.DeleteValue(L"x"), 1);
  // A second delete fails; a missing value then reports size -1, type 0 and ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(reg.DeleteValue(L"x"), 0);
  EXPECT_EQ(reg.GetDataSize(L"x"), -1);
  EXPECT_EQ(reg.GetDataType(L"x"), 0u);
  EXPECT_EQ(reg.m_lLastError, ERROR_FILE_NOT_FOUND);
  // A key with subkeys stays.
  EXPECT_EQ(reg.DeleteKey(L"Software\\Kestran"), 0);
  EXPECT_EQ(reg.DeleteKey(L"Software\\Kestran\\A"), 1);
  EXPECT_EQ(reg.KeyExists(L"Software\\Kestran\\A"), 0);
  // Writes never create keys.
  ASSERT_EQ(reg.SetKey(L"Software\\Kestran\\B", 0), 1);
  // Deleting the current key leaves the object's path pointing at nothing, so WriteInt fails
  // instead of recreating B and GetSubKeyCount gives -1.
  reg.DeleteKey(L"Software\\Kestran\\B");
  EXPECT_EQ(reg.WriteInt(L"x", 1), 0);
  EXPECT_EQ(reg.KeyExists(L"Software\\Kestran\\B"), 0);
  EXPECT_EQ(reg.GetSubKeyCount(), -1);
}

#ifdef KTN_REGISTRY_FONTS
TEST_F(RegistryManagerTest, FontsAsWindowsLogFonts) {
  CRegistryManager reg;
  ASSERT_EQ(reg.CreateKey(L"Software\\Kestran\\Fonts"), 1);
  CFont font;
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 134;
  std::wcscpy(lf.lfFaceName, L"微软雅黑");
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  EXPECT_EQ(reg.WriteFont(L"Font", &font), 1);
  // 92 bytes is a wide LOGFONTW: five 4-byte LONGs, eight single bytes and a 32-character UTF-16
  // face name (20 + 8 + 64), which puts the weight at byte 16.
  EXPECT_EQ(reg.GetDataSize(L"Font"), 92);
  // The face name is stored as UTF-16 from byte 28.
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran\\Fonts", 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE bytes[92];
  DWORD size = 92;
  RegQueryValueExW(key, L"Font", nullptr, nullptr, bytes, &size);
  RegCloseKey(key);
  EXPECT_EQ(bytes[0], 0xF4);   // -12
  EXPECT_EQ(bytes[16], 0xBC);  // 700
  EXPECT_EQ(bytes[28], 0xAE);  // U+5FAE
  EXPECT_EQ(bytes[29], 0x5F);

  // The target font starts with other settings, so the read has to replace them.
  CFont back;
  LOGFONTW other{};
  other.lfHeight = -20;
  std::wcscpy(other.lfFaceName, L"宋体");
  ASSERT_TRUE(back.CreateFontIndirect(&other));
  EXPECT_EQ(reg.ReadFont(L"Font", &back), 1);
  LOGFONTW read{};
  back.GetLogFont(&read);
  EXPECT_EQ(read.lfHeight, -12);
  EXPECT_EQ(read.lfWeight, 700);
  EXPECT_STREQ(read.lfFaceName, L"微软雅黑");
  // A missing value leaves the font untouched.
  HGDIOBJ kept = back.GetSafeHandle();
  EXPECT_EQ(reg.ReadFont(L"Missing", &back), 0);
  EXPECT_EQ(back.GetSafeHandle(), kept);
}
#endif

}  // namespace
