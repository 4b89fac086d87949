/*
 * Tests the registry functions against a store holding one .hive file per root key, kept in the
 * folder named by KTN_REGISTRY_DIR. RegistryTest points that variable at a new empty folder before
 * each test and removes it afterwards, so every test starts with no keys. HiveText reads a hive's
 * file as text, while SetText and GetText store and read wide strings together with their closing
 * NUL. The tests cover case-insensitive names that keep their first spelling, access rights on
 * handles and on read-only hive files, the size protocol of queries, deletion rules, byte-exact
 * saving, saving only on change, and two processes sharing one hive.
 */
#include <win/Registry.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh store folder.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ktntest::ScratchPath("ktn-reg");
    // Anything left at the path is removed first, so the store starts empty.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    ::setenv("KTN_REGISTRY_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KTN_REGISTRY_DIR");
    fs::remove_all(m_dir);
  }
  std::string HiveText(const char* hive) { return ktntest::ReadAll(m_dir / (std::string(hive) + ".hive")); }
  static LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    // The size is in bytes and counts the closing NUL, so "ab" is stored as 6 bytes.
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // Any failed query, including a value too large for 1024 bytes, returns the marker text
  // "<missing>".
  static std::wstring GetText(HKEY key, const wchar_t* name) {
    wchar_t buf[512] = {};
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
      return L"<missing>";
    return buf;
  }
  fs::path m_dir;
};

TEST_F(RegistryTest, CreateOpenAndNamesWithoutCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Missing keys along the path, including the final non-ASCII name, are all created.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Kestran\\工具", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(SetText(key, L"InstallPath", L"C:\\Program Files\\开发"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // A differently cased path opens the same key, and the disposition reports that the key already
  // existed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\kestran\\工具", 0, nullptr, 0, KEY_READ, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // Value names also match without regard to case.
  EXPECT_EQ(GetText(key, L"installpath"), L"C:\\Program Files\\开发");
  RegCloseKey(key);

  // Other hives are separate files; a missing key is not found.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the handle null.
  EXPECT_EQ(key, nullptr);
  // Enumeration keeps the case of the first writing.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software", 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t name[64];
  DWORD cch = 64;
  // The count cch is in characters without the NUL, 7 for "Kestran". Index 1 is past the only
  // subkey, so it returns ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"Kestran");
  EXPECT_EQ(cch, 7u);
  cch = 64;
  EXPECT_EQ(RegEnumKeyExW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyHandleRefusesWrites) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);
  // A handle opened with KEY_READ refuses both setting and deleting values.
  EXPECT_EQ(SetText(key, L"x", L"y"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(key, L"x"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  DWORD size = 0;
  // A handle opened with KEY_WRITE refuses even a query for a value's size.
  EXPECT_EQ(RegQueryValueExW(key, L"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // A closed or made-up handle is refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  // 0x1234 was never handed out as a handle.
  EXPECT_EQ(SetText(reinterpret_cast<HKEY>(0x1234), L"x", L"y"), ERROR_INVALID_HANDLE);
}

// A hive that may not be written (the machine's, for an ordinary user) opens to
// read, and refuses every right to change it.
TEST_F(RegistryTest, ReadOnlyHiveOpensOnlyToRead) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vendor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, L"Path", L"C:\\x"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Removing every write bit from the file makes the whole hive read-only.
  fs::permissions(m_dir / "HKLM.hive", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Asking for write rights is refused even for a key that already exists.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vendor", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\New", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // Writing a value directly at the root handle is refused as well.
  EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, L"AtRoot", L"x"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vendor", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, L"Path"), L"C:\\x");
  RegCloseKey(key);
  // Other hives stay writable.
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vendor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // The owner's write bit is restored on the hive file.
  fs::permissions(m_dir / "HKLM.hive", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RegistryTest, QueryBufferProtocol) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Q", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const BYTE bytes[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(RegSetValueExW(key, L"Bin", 0, REG_BINARY, bytes, 5), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With null data the call reports only the type and the size, 5 bytes.
  EXPECT_EQ(RegQueryValueExW(key, L"Bin", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 5u);
  BYTE small[3];
  size = 3;
  // A 3-byte buffer is too small: the call returns ERROR_MORE_DATA and sets size to the 5 bytes
  // needed.
  EXPECT_EQ(RegQueryValueExW(key, L"Bin", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  BYTE whole[8] = {};
  size = 8;
  // A larger buffer succeeds, and size is cut down to the 5 bytes actually copied.
  EXPECT_EQ(RegQueryValueExW(key, L"Bin", nullptr, &type, whole, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::memcmp(whole, bytes, 5), 0);
  EXPECT_EQ(RegQueryValueExW(key, L"None", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // The default value has an empty or null name.
  EXPECT_EQ(SetText(key, nullptr, L"默认"), ERROR_SUCCESS);
  // An empty name reads the value that was set with a null name.
  EXPECT_EQ(GetText(key, L""), L"默认");
  // Rewriting keeps the value's place and changes its type.
  DWORD dw = 42;
  // "bin" names the same value as "Bin", so this replaces it.
  EXPECT_EQ(RegSetValueExW(key, L"bin", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dw), 4), ERROR_SUCCESS);
  wchar_t name[16];
  DWORD cch = 16;
  size = 0;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // The value keeps its first spelling and its place at index 0, but takes the new type and size.
  EXPECT_STREQ(name, L"Bin");
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, 4u);
  cch = 2;
  // A count of 2 cannot hold "Bin" and its NUL.
  EXPECT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD subKeys = 9, values = 9, maxData = 0;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  // There are two values, Bin and the default. The longest data is the default's two characters
  // plus NUL, 6 bytes, which is more than the DWORD's 4.
  EXPECT_EQ(maxData, 3 * sizeof(wchar_t));
  EXPECT_EQ(RegDeleteValueW(key, L"BIN"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, L"BIN"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRules) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"P\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A key that still has a subkey cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"P"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"p\\c"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"P\\C"), ERROR_FILE_NOT_FOUND);
  // A handle to a deleted key says so.
  EXPECT_EQ(SetText(key, L"x", L"y"), ERROR_KEY_DELETED);
  RegCloseKey(key);
  // With its subkey gone, P can now be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"P"), ERROR_SUCCESS);
}

// Every value reads back byte for byte from the file, whatever its type and
// whether or not its bytes make a proper text.
TEST_F(RegistryTest, FileRoundTripKeepsEveryValue) {
  HKEY key;
  // The quotes, space and percent sign in the path test how names are escaped in the file.
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"R\\带 \"引号\"\\%x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  auto text = [](const std::wstring& s) {
    std::vector<BYTE> b(reinterpret_cast<const BYTE*>(s.c_str()),
                        reinterpret_cast<const BYTE*>(s.c_str()) + (s.size() + 1) * sizeof(wchar_t));
    return b;
  };
  std::vector<Case> cases = {
      {L"sz", REG_SZ, text(L"line1\nline2\t\"q\" \\ 中文")},
      {L"expand", REG_EXPAND_SZ, text(L"%TEMP%\\x")},
      {L"multi", REG_MULTI_SZ, text(std::wstring(L"a\0b\0", 4))},
      {L"dword", REG_DWORD, {0x2a, 0, 0, 0x80}},
      {L"odd text", REG_SZ, {0x41, 0, 0}},         // not whole characters
      {L"unterminated", REG_SZ, {0x41, 0, 0, 0}},  // no closing NUL
      {L"short dword", REG_DWORD, {1, 2}},
      {L"empty", REG_BINARY, {}},
      {L"name=\"with\"\nnewline", REG_BINARY, {0, 0xff}},
  };
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS)
        << c.name;
  RegCloseKey(key);

  // A second folder name forces a fresh read of a copy of the file.
  fs::path other = m_dir / "copy";
  fs::create_directories(other);
  fs::copy_file(m_dir / "HKLM.hive", other / "HKLM.hive");
  ::setenv("KTN_REGISTRY_DIR", other.c_str(), 1);
  // The path is reopened with different case, including %X.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"r\\带 \"引号\"\\%X", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const auto& c : cases) {
    BYTE buf[256];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    // Each value must come back with its type and every byte, even when the bytes are not whole,
    // NUL-ended characters.
    EXPECT_EQ(std::vector<BYTE>(buf, buf + size), c.data) << c.name;
  }
  RegCloseKey(key);
  std::string file = HiveText("HKLM");
  // The file begins with a version header.
  EXPECT_EQ(file.rfind("KTN-REGISTRY 1\n", 0), 0u);
  // The bytes 2a 00 00 80, read as a little-endian DWORD, are 0x8000002a, which is written in hex.
  EXPECT_NE(file.find("\"dword\"=dword:8000002a\n"), std::string::npos) << file;
  // Inside quoted text a backslash is written doubled.
  EXPECT_NE(file.find("\"expand\"=expand_sz:\"%TEMP%\\\\x\"\n"), std::string::npos) << file;
}

// Setting a value to what it holds already writes nothing (the hive's file is the same file); a
// change of type, of length or of one byte is saved.
TEST_F(RegistryTest, ASetThatChangesNothingLeavesTheFileAlone) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, L"Skin", L"蓝色"), ERROR_SUCCESS);
  const fs::path file = m_dir / "HKCU.hive";
  // The lambda returns 0 when the file is missing. The checks below treat a new inode as proof
  // that the file was saved again.
  auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));
  // The same bytes and type under a differently cased name count as no change.
  EXPECT_EQ(SetText(key, L"skin", L"蓝色"), ERROR_SUCCESS);
  EXPECT_EQ(inode(), first) << "the same value saved again";
  struct Change {
    const char* what;
    DWORD type;
    std::wstring text;
  };
  const Change changes[] = {
      {"another type", REG_EXPAND_SZ, L"蓝色"},
      {"another byte", REG_EXPAND_SZ, L"绿色"},
      {"longer", REG_EXPAND_SZ, L"绿色2"},
  };
  // A change of type alone, of one character, or of length each causes a save.
  for (const Change& c : changes) {
    const ino_t before = inode();
    EXPECT_EQ(SetText(key, L"Skin", c.text, c.type), ERROR_SUCCESS);
    EXPECT_NE(inode(), before) << c.what;
    EXPECT_EQ(GetText(key, L"Skin"), c.text) << c.what;
  }
  // an empty value set over an empty one of the same type
  ASSERT_EQ(RegSetValueExW(key, L"none", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  const ino_t before = inode();
  EXPECT_EQ(RegSetValueExW(key, L"none", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(inode(), before);
  RegCloseKey(key);
  EXPECT_NE(HiveText("HKCU").find("绿色2"), std::string::npos);
}

// A store folder that is not there yet, nor its parent, is made by the first write.
TEST_F(RegistryTest, AStoreFolderNotThereYetIsMade) {
  // Neither of the two folder levels exists until the first write.
  const fs::path folder = m_dir / "not" / "yet";
  ::setenv("KTN_REGISTRY_DIR", folder.c_str(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, L"Skin", L"蓝色"), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, L"Skin"), L"蓝色");
  RegCloseKey(key);
  EXPECT_TRUE(fs::is_regular_file(folder / "HKCU.hive"));
}

// Two processes write into one hive at the same time; nothing either wrote is
// lost, and each sees the other's values.
TEST_F(RegistryTest, SharedByTwoProcesses) {
  const int kCount = 40;
  // Each loop turn opens and closes the key, so every value is written separately while the other
  // process writes too.
  auto writer = [&](const wchar_t* prefix) {
    for (int i = 0; i < kCount; ++i) {
      HKEY key;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
          ERROR_SUCCESS)
        return false;
      std::wstring name = prefix + std::to_wstring(i);
      DWORD v = static_cast<DWORD>(i);
      LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
      RegCloseKey(key);
      if (rc != ERROR_SUCCESS) return false;
    }
    return true;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips atexit handlers and the test framework's teardown
  // in that copy of the process; its result travels only in the exit status.
  if (child == 0) ::_exit(writer(L"child") ? 0 : 1);
  bool mine = writer(L"parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // 40 values from each process, 80 in all, means no write was lost.
  EXPECT_EQ(values, 2u * kCount);
  DWORD v = 0, size = 4;
  // The child's last value can be read from the parent.
  EXPECT_EQ(RegQueryValueExW(key, L"child39", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 39u);
  RegCloseKey(key);
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(m_dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
