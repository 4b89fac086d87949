#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

class CWinApp;

// The client's three settings: the profile's registry key (Settings.ini beside
// the program), the selected skin and the pages to display (in the profile).
//
// The page list holds items "<page>|<library>" separated by ","; an item
// without "|" stands for that page in any library. Only the panel library's
// specialty pages are kept, in specialty order; a saved list that keeps none
// of them means every specialty, but the user's choice of no page at all is
// saved as kNoPages and kept.
class DESKHUB_API CClientSettings {
 public:
  static constexpr const wchar_t* kSection = L"Settings\\Options";
  static constexpr const wchar_t* kSkinEntry = L"Select Skin";
  static constexpr const wchar_t* kPageListEntry = L"Display Page List";
  static constexpr const wchar_t* kPanelLibrary = L"Panelhost.dll";
  // A list no page list can otherwise be: one item without any piece.
  static constexpr const wchar_t* kNoPages = L"|";

  // Reads Settings.ini from the folder (the program's when empty), sets the
  // application's registry key, and reads the skin and the filtered page list.
  static void Read(CWinApp* app, CString& skinName, CString& pageList, const CString& settingsDir = CString());

  // The page list to display from the saved one and the specialty names in
  // their display order. Specialty names that hold a separator of the list
  // ("," or "|") cannot be listed and are left out.
  static CString FilterPageList(const CString& saved, const CStringArray& specialtyNames);
  // The specialty names of the loaded specialty catalogue in display order.
  static void SpecialtyNames(CStringArray& names);
  // Whether a page name can stand in a page list.
  static bool IsListableName(const CString& name);

  // The text to save for the checked rows (pages with their libraries); the
  // choice of none is kNoPages, never the empty text that means "all".
  static CString BuildPageList(const CStringArray& pages, const CStringArray& libraries);
  static void SavePageList(CWinApp* app, const CString& pageList);
};
