// The application profile kept in the registry store under the current user,
// where the framework keeps it.
#include <gtest/gtest.h>

#include <ui/Profile.h>
#include <ui/WinApp.h>
#include <win/Registry.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Values are written through the application object, then read back both directly from the
// registry and through the application.
TEST(ApplicationProfile, ValuesLiveUnderTheUsersSoftwareKey) {
  // The process id in the directory name keeps runs in separate processes from sharing one store.
  auto dir = std::filesystem::temp_directory_path() / ("ktn-profile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("KTN_REGISTRY_DIR", dir.c_str(), 1);
  ktn::ui::SetProfileStore(nullptr);
  CWinApp app(L"档案测试");
  app.SetRegistryKey(L"Kestran");
  BYTE placement[44];
  // Each byte equals its index, so byte 43 read back must be 43.
  for (int i = 0; i < 44; ++i) placement[i] = static_cast<BYTE>(i);
  ASSERT_TRUE(app.WriteProfileBinary(L"CAskBarDlg", L"WindowPlacement", placement, 44));
  ASSERT_TRUE(app.WriteProfileInt(L"82", L"CX", 640));
  ASSERT_TRUE(app.WriteProfileString(L"Settings", L"Select Skin", L"蓝色"));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kestran\\档案测试\\CAskBarDlg", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With a null data buffer the query reports only the value's type and size.
  EXPECT_EQ(RegQueryValueExW(key, L"WindowPlacement", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 44u);
  RegCloseKey(key);

  BYTE* data = nullptr;
  UINT bytes = 0;
  // The buffer is allocated for the caller, who frees it with delete[].
  ASSERT_TRUE(app.GetProfileBinary(L"CAskBarDlg", L"WindowPlacement", &data, &bytes));
  ASSERT_EQ(bytes, 44u);
  EXPECT_EQ(data[43], 43);
  delete[] data;
  EXPECT_EQ(app.GetProfileInt(L"82", L"CX", 0), 640u);
  // CY was never written, so the default 7 comes back.
  EXPECT_EQ(app.GetProfileInt(L"82", L"CY", 7), 7u);
  EXPECT_EQ(app.GetProfileString(L"Settings", L"Select Skin"), L"蓝色");
  EXPECT_FALSE(app.GetProfileBinary(L"82", L"CX", &data, &bytes));  // an integer is not binary
  std::filesystem::remove_all(dir);
}

}  // namespace
