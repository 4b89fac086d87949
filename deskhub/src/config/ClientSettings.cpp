/*
 * Reads and writes the client's profile settings. Read sets the registry key from Settings.ini and
 * then reads the skin name and the page list. FilterPageList turns the saved page list into the
 * pages to show, and BuildPageList turns checked rows back into text. Both drop names that
 * IsListableName rejects.
 */
#include "config/ClientSettings.h"

#include "system/ExeDir.h"

#include <SpecialtyInfoData.h>
#include <StringUtils.h>

#include <ui/WinApp.h>

void CClientSettings::Read(CWinApp* app, CString& skinName, CString& pageList, const CString& settingsDir) {
  CString dir = settingsDir.IsEmpty() ? GetExeDir() : settingsDir;
  if (dir.Right(1) != L"\\" && dir.Right(1) != L"/") dir += L"\\";
  wchar_t key[260] = {};
  ::GetPrivateProfileStringW(L"APPINFO", L"REGISTRYKEY", L"Deskhub", key, 260, dir + L"Settings.ini");
  app->SetRegistryKey(key[0] ? key : L"Deskhub");
  skinName = app->GetProfileString(kSection, kSkinEntry, L"default");
  CStringArray names;
  SpecialtyNames(names);
  pageList = FilterPageList(app->GetProfileString(kSection, kPageListEntry, L""), names);
}

bool CClientSettings::IsListableName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  // Listable means non-empty, with no leading or trailing whitespace, and without "," or "|".
  return !trimmed.IsEmpty() && trimmed == name && name.Find(L',') < 0 && name.Find(L'|') < 0;
}

CString CClientSettings::FilterPageList(const CString& saved, const CStringArray& specialtyNames) {
  // Example with specialties A and B: a saved "B|Panelhost.dll" keeps only that item. A saved list
  // that matches neither returns every specialty, while kNoPages returns empty.
  if (saved == kNoPages) return CString();
  CStringArray savedItems;
  StringUtils::ParseStringToArray(saved, savedItems, L',');
  CString full, kept;
  for (INT_PTR i = 0; i < specialtyNames.GetSize(); ++i) {
    if (!IsListableName(specialtyNames[i])) continue;
    CString item;
    item.Format(L"%s|%s", static_cast<LPCWSTR>(specialtyNames[i]), kPanelLibrary);
    full += item + L",";
    if (StringUtils::IsStringInArray(item, savedItems)) kept += item + L",";
  }
  kept.TrimRight(L',');
  return kept.IsEmpty() ? full : kept;
}

void CClientSettings::SpecialtyNames(CStringArray& names) {
  names.RemoveAll();
  CSpecialtyInfoData* data = CSpecialtyInfoData::GetSingletonPtr();
  for (int i = 0; i < data->GetNodeCount(); ++i) {
    CSpecialtyInfoNode node;
    if (data->GetNode(i, node)) names.Add(node.m_strName);
  }
}

// Example: pages A and B with libraries "lib" and "" give "A|lib,B". No listable page gives
// kNoPages.
CString CClientSettings::BuildPageList(const CStringArray& pages, const CStringArray& libraries) {
  CString text;
  for (INT_PTR i = 0; i < pages.GetSize(); ++i) {
    if (!IsListableName(pages[i])) continue;
    text += pages[i];
    CString library = i < libraries.GetSize() ? libraries[i] : CString();
    if (!library.IsEmpty()) text += L"|" + library;
    text += L",";
  }
  text.TrimRight(L',');
  return text.IsEmpty() ? CString(kNoPages) : text;
}

void CClientSettings::SavePageList(CWinApp* app, const CString& pageList) {
  app->WriteProfileString(kSection, kPageListEntry, pageList);
}
