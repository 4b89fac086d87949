/*
 * Gives automation a tool bar item's type, name and macro, each through an out-pointer (E_POINTER
 * when none is given), with strings handed back as new arrays from copy; SetBitmaps records one
 * icon name and then has the owning bar refresh.
 */
#include "host/CadToolbarItem.h"

#include <cstring>

#include "host/CadToolbar.h"

CadToolbarItem::CadToolbarItem(CadToolbar* bar, bool separator, std::wstring name, std::wstring help,
                               std::wstring macro)
    : m_bar(bar), m_separator(separator), m_name(std::move(name)), m_help(std::move(help)), m_macro(std::move(macro)) {}

wchar_t* CadToolbarItem::copy(const std::wstring& text) {
  auto* out = new wchar_t[text.size() + 1];
  // Copies size()+1 characters so the terminating null comes along: "Go" fills three.
  std::wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

HRESULT CadToolbarItem::get_Type(long* type) {
  if (!type) return E_POINTER;
  *type = m_separator ? acToolbarSeparator : acToolbarButton;
  return S_OK;
}

HRESULT CadToolbarItem::get_Name(wchar_t** name) {
  if (!name) return E_POINTER;
  *name = copy(m_name);
  return S_OK;
}

HRESULT CadToolbarItem::get_Macro(wchar_t** macro) {
  if (!macro) return E_POINTER;
  *macro = copy(m_macro);
  return S_OK;
}

HRESULT CadToolbarItem::SetBitmaps(const wchar_t* smallIconName, const wchar_t* largeIconName) {
  // A separator takes no image, and neither m_image nor the bar is touched.
  if (m_separator) return E_INVALIDARG;
  // The small icon's name wins, then the large one's; with neither, the image is left empty.
  m_image = smallIconName ? smallIconName : (largeIconName ? largeIconName : L"");
  if (m_bar) m_bar->refresh();
  return S_OK;
}
