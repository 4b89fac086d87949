/*
 * A tool bar: its items in order, and a window made by the window library inside the main frame.
 * Each change to the items rebuilds the window's buttons from the whole list and has the frame
 * recalculate its layout. Delete marks the bar, closes its window and takes it out of its group's
 * live list. The object itself stays, and later calls answer E_FAIL.
 */
#include "host/CadToolbar.h"

#include <ui/ControlBar.h>
#include <ui/FrameWnd.h>

#include "cad/CadHostWindows.h"
#include "cad/CadWindowParts.h"
#include "host/CadMenuGroup.h"

namespace {
// Any status other than top, bottom or right maps to the left dock bar.
UINT DockBarOf(long status) {
  switch (status) {
    case acToolbarDockTop:
      return AFX_IDW_DOCKBAR_TOP;
    case acToolbarDockBottom:
      return AFX_IDW_DOCKBAR_BOTTOM;
    case acToolbarDockRight:
      return AFX_IDW_DOCKBAR_RIGHT;
    default:
      return AFX_IDW_DOCKBAR_LEFT;
  }
}
}  // namespace

CadToolbar::CadToolbar(CadMenuGroup* group, std::wstring name) : m_group(group), m_name(std::move(name)) {
  // Asking for the frame may build the windows. If none can be had, m_window stays empty and the
  // group refuses the bar.
  if (CFrameWnd* frame = CadHostWindows::frame())
    if (CadWindowParts* parts = CadHostWindows::parts()) m_window = parts->newToolbar(frame, m_name);
}

CadToolbar::~CadToolbar() { close(); }

void CadToolbar::close() {
  // A second close finds no window and only recalculates the layout.
  if (m_window) m_window->destroy();
  m_window.reset();
  CadHostWindows::recalcLayout();
}

void CadToolbar::refresh() {
  if (!m_window || !m_window->exists()) return;
  std::vector<CadToolbarView::Button> buttons;
  for (const auto& item : m_items)
    buttons.push_back({item->separator(), item->name(), item->help(), item->macro(), item->image()});
  m_window->setButtons(buttons);
  CadHostWindows::recalcLayout();
}

HRESULT CadToolbar::get_Name(wchar_t** name) {
  if (!name) return E_POINTER;
  if (m_deleted) return E_FAIL;
  *name = CadToolbarItem::copy(m_name);
  return S_OK;
}

HRESULT CadToolbar::get_Visible(short* visible) {
  if (!visible) return E_POINTER;
  if (m_deleted) return E_FAIL;
  *visible = m_window && m_window->shown() ? -1 : 0;
  return S_OK;
}

HRESULT CadToolbar::put_Visible(short visible) {
  if (m_deleted || !m_window || !m_window->exists()) return E_FAIL;
  m_window->show(visible != 0);
  CadHostWindows::recalcLayout();
  return S_OK;
}

HRESULT CadToolbar::get_Count(long* count) {
  if (!count) return E_POINTER;
  if (m_deleted) return E_FAIL;
  *count = static_cast<long>(m_items.size());
  return S_OK;
}

HRESULT CadToolbar::Item(long index, IAcadToolbarItem** item) {
  if (!item) return E_POINTER;
  if (m_deleted) return E_FAIL;
  if (index < 0 || index >= static_cast<long>(m_items.size())) return E_INVALIDARG;
  *item = m_items[index].get();
  (*item)->AddRef();
  return S_OK;
}

HRESULT CadToolbar::insert(long index, std::unique_ptr<CadToolbarItem> item, IAcadToolbarItem** out) {
  if (m_deleted) return E_FAIL;
  // index may equal the count, which appends. With 3 items, 3 adds at the end and 4 is refused.
  if (index < 0 || index > static_cast<long>(m_items.size())) return E_INVALIDARG;
  CadToolbarItem* raw = item.get();
  m_items.insert(m_items.begin() + index, std::move(item));
  refresh();
  if (out) {
    *out = raw;
    raw->AddRef();
  }
  return S_OK;
}

HRESULT CadToolbar::AddToolbarButton(long index, const wchar_t* name, const wchar_t* helpString, const wchar_t* macro,
                                     short, IAcadToolbarItem** item) {
  if (!name || !*name) return E_INVALIDARG;
  return insert(index,
                std::make_unique<CadToolbarItem>(this, false, name, helpString ? helpString : L"", macro ? macro : L""),
                item);
}

HRESULT CadToolbar::AddSeparator(long index, IAcadToolbarItem** item) {
  return insert(index, std::make_unique<CadToolbarItem>(this, true, L"", L"", L""), item);
}

HRESULT CadToolbar::Dock(long dockStatus) {
  if (m_deleted || !m_window || !m_window->exists()) return E_FAIL;
  // Values outside the range from top to floating are refused.
  if (dockStatus < acToolbarDockTop || dockStatus > acToolbarFloating) return E_INVALIDARG;
  // Uses madeFrame, so docking never builds windows.
  if (!CadHostWindows::madeFrame()) return E_FAIL;
  m_window->dock(DockBarOf(dockStatus));
  return S_OK;
}

HRESULT CadToolbar::Delete() {
  if (m_deleted) return E_FAIL;
  m_deleted = true;
  close();
  if (m_group) m_group->toolbarDeleted(this);
  return S_OK;
}
