#pragma once
// A button or separator of a host tool bar, as automation sees it.
#include "cad/IAcadToolbarItem.h"

#include <string>

class CadToolbar;

class CadToolbarItem : public IAcadToolbarItem {
 public:
  CadToolbarItem(CadToolbar* bar, bool separator, std::wstring name, std::wstring help, std::wstring macro);
  ~CadToolbarItem() override = default;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 1 ? --m_refs : 1; }
  HRESULT get_Type(long* type) override;
  HRESULT get_Name(wchar_t** name) override;
  HRESULT get_Macro(wchar_t** macro) override;
  HRESULT SetBitmaps(const wchar_t* smallIconName, const wchar_t* largeIconName) override;

  bool separator() const { return m_separator; }
  const std::wstring& name() const { return m_name; }
  const std::wstring& help() const { return m_help; }
  const std::wstring& macro() const { return m_macro; }
  const std::wstring& image() const { return m_image; }
  // A new string for get_Name and the like.
  static wchar_t* copy(const std::wstring& text);

 private:
  CadToolbar* m_bar;
  bool m_separator;
  std::wstring m_name, m_help, m_macro, m_image;
  ULONG m_refs = 1;
};
