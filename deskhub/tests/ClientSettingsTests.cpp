/*
 * These tests check how CClientSettings filters a saved page list against the known specialty
 * names, how it builds that list from chosen pages, and how it reads and writes its values in a
 * registry. The file-backed test points the registry at a folder inside the test's root through
 * KTN_REGISTRY_DIR. The registry key comes from Settings.ini in the system folder, and the cases
 * follow one another in the same store.
 */
#include "ClientTestFolder.h"

#include "config/ClientSettings.h"

#include <ui/WinApp.h>
#include <win/Registry.h>

#include <gtest/gtest.h>

namespace {

CStringArray Names(std::initializer_list<const wchar_t*> names) {
  CStringArray out;
  for (const wchar_t* n : names) out.Add(n);
  return out;
}

// The cases show the rules. Entries follow the specialty order, not the saved order, and names
// match without case but come back in the specialty's spelling. Entries with another library or an
// unknown name are dropped, and when nothing is left every specialty comes back with a trailing
// comma. A lone "|" means none.
TEST(ClientSettingsTest, TheSavedListKeepsSpecialtyPagesInSpecialtyOrder) {
  CStringArray abc = Names({L"A", L"B", L"C"});
  struct Case {
    const wchar_t* saved;
    const wchar_t* pages;
  };
  const Case cases[] = {
      {L"", L"A|Panelhost.dll,B|Panelhost.dll,C|Panelhost.dll,"},  // first start: every specialty
      {L"B|Panelhost.dll,A|Panelhost.dll", L"A|Panelhost.dll,B|Panelhost.dll"},
      {L"c|PANELHOST.DLL", L"C|Panelhost.dll"},  // without case
      {L"A|Other.dll,Gone|Panelhost.dll", L"A|Panelhost.dll,B|Panelhost.dll,C|Panelhost.dll,"},
      {L"B|Panelhost.dll,,", L"B|Panelhost.dll"},
      {L"|", L""},  // the user chose no page at all
  };
  for (const Case& c : cases) {
    // The trace names the saved string of a failing case.
    SCOPED_TRACE(CodePage::ToUtf8(c.saved));
    EXPECT_EQ(CClientSettings::FilterPageList(c.saved, abc), CString(c.pages));
  }
}

// A name holding the list's separators (',' or '|'), starting with a space, or empty is never
// offered. A saved entry naming such a page matches nothing, so the result falls back to the one
// usable specialty.
TEST(ClientSettingsTest, NamesThatWouldBreakTheListAreLeftOut) {
  CStringArray names = Names({L"给排水", L"暖,通", L"电|气", L" 结构", L""});
  EXPECT_EQ(CClientSettings::FilterPageList(L"", names), CString(L"给排水|Panelhost.dll,"));
  EXPECT_EQ(CClientSettings::FilterPageList(L"暖,通|Panelhost.dll", names), CString(L"给排水|Panelhost.dll,"));
}

// Pages are joined as name|library with ',' between them, and an empty library leaves the bare
// name (B). No pages, or only pages whose names hold separators, give "|", so a saved choice of
// none differs from the empty first-start value.
TEST(ClientSettingsTest, ChosenPagesAreSavedAndNoneIsNotAll) {
  struct Case {
    std::vector<const wchar_t*> pages, libraries;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{L"A", L"B"}, {L"Panelhost.dll", L""}, L"A|Panelhost.dll,B"},
      {{}, {}, L"|"},
      {{L"a,b", L"c|d"}, {L"Panelhost.dll", L"Panelhost.dll"}, L"|"},
  };
  for (const Case& c : cases) {
    CStringArray pages, libraries;
    for (auto* p : c.pages) pages.Add(p);
    for (auto* l : c.libraries) libraries.Add(l);
    CString text = CClientSettings::BuildPageList(pages, libraries);
    EXPECT_EQ(text, CString(c.text));
  }
  // What is saved reads back as it was chosen.
  CStringArray abc = Names({L"A", L"B", L"C"});
  CStringArray none;
  // "|" filters to an empty list, not to every specialty, so a choice of none survives a save and
  // a read.
  EXPECT_EQ(CClientSettings::FilterPageList(CClientSettings::BuildPageList(none, none), abc), CString(L""));
  CStringArray b = Names({L"B"}), lib = Names({L"Panelhost.dll"});
  EXPECT_EQ(CClientSettings::FilterPageList(CClientSettings::BuildPageList(b, lib), abc), CString(L"B|Panelhost.dll"));
}

class ClientSettingsFileTest : public ClientTestFolder {
 protected:
  void SetUp() override {
    ClientTestFolder::SetUp();
    ::setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KTN_REGISTRY_DIR");
    ClientTestFolder::TearDown();
  }
};

// The key comes from REGISTRYKEY in [APPINFO], otherwise Deskhub. The registry is not cleared
// between cases: case two reads "default" under the fresh Other Key, and case three reads the skin
// case one wrote under Deskhub.
TEST_F(ClientSettingsFileTest, TheRegistryKeyComesFromSettingsIniAndTheValuesRoundTrip) {
  struct Case {
    const char* ini;
    const wchar_t* key;
    const wchar_t* skin;  // before this case writes it
  };
  const Case cases[] = {{nullptr, L"Deskhub", L"default"},
                        {"[APPINFO]\nREGISTRYKEY=Other Key\n", L"Other Key", L"default"},
                        {"[APPINFO]\nOTHER=1\n", L"Deskhub", L"蓝色 天空"}};
  for (const Case& c : cases) {
    std::filesystem::remove(sysDir + "/Settings.ini");
    if (c.ini) Write(sysDir + "/Settings.ini", c.ini);
    CWinApp app(L"deskhub");
    CString skin, pages;
    CClientSettings::Read(&app, skin, pages, Wide(sysDir));
    EXPECT_EQ(app.m_strRegistryKey, CString(c.key));
    EXPECT_EQ(skin, CString(c.skin));
    app.WriteProfileString(CClientSettings::kSection, CClientSettings::kSkinEntry, L"蓝色 天空");
    // The raw "|" is stored as is, while Read hands back the filtered, empty list.
    CClientSettings::SavePageList(&app, L"|");
    CWinApp again(L"deskhub");
    CClientSettings::Read(&again, skin, pages, Wide(sysDir));
    EXPECT_EQ(skin, CString(L"蓝色 天空"));
    EXPECT_EQ(pages, CString(L""));
    EXPECT_EQ(again.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry), CString(L"|"));
  }
  // The profile lives under the key Settings.ini named.
  HKEY key = nullptr;
  // The profile path is Software, then the key, then the app name, then Settings\Options. Other
  // Key was left there by the second case.
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Other Key\\deskhub\\Settings\\Options", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  if (key) ::RegCloseKey(key);
}

}  // namespace
