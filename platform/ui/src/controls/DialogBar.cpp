/*
 * Builds a control bar from a dialog template. The template is copied with its style forced to a
 * visible child at the origin, then created as a modeless dialog under the parent, and the window
 * is grown by the bar's insets. The template's own size becomes m_sizeDefault, to which
 * CalcFixedLayout adds the borders and gripper.
 */
#include <ui/DialogBar.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

namespace ktn::ui::detail {
void SetCreatingWindow(CWnd* w);
}

namespace {
// Everything goes through the bar's window object; only the initialisation
// needs an answer here.
INT_PTR CALLBACK BarDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }
}  // namespace

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  return Create(parent, MAKEINTRESOURCEW(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd* parent, LPCWSTR name, UINT style, UINT id) {
  // Only integer resource ids are taken, since the template is looked up by number.
  if (!parent || !IS_INTRESOURCE(name)) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(name, RT_DIALOG);
  const ktn::ui::DialogTemplate* tpl =
      ktn::ui::FindDialogTemplate(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!tpl) return FALSE;
  ktn::ui::DialogTemplate bar = *tpl;
  bar.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  bar.exStyle = 0;
  bar.x = bar.y = 0;
  // The bar style holds the CBRS_ flags that Insets reads; WS_VISIBLE is taken out of it.
  m_dwStyle = style & ~static_cast<UINT>(WS_VISIBLE);
  // The window object is set only for the span of the creation call and cleared whatever its
  // result.
  ktn::ui::detail::SetCreatingWindow(this);
  HWND h = CreateDialogIndirectParamW(module, &bar, parent->m_hWnd, BarDlgProc, 0);
  ktn::ui::detail::SetCreatingWindow(nullptr);
  if (!h) return FALSE;
  SetDlgCtrlID(static_cast<int>(id));
  CRect r;
  GetWindowRect(&r);
  m_sizeDefault = CSize(r.Width(), r.Height());  // the template's size: the controls' room
  // Horizontal unless the vertical flag is set; SWP_FRAMECHANGED then turns the insets into
  // non-client area.
  CSize whole = CControlBar::CalcFixedLayout(FALSE, (m_dwStyle & CBRS_ORIENT_VERT) == 0);
  ::SetWindowPos(h, nullptr, 0, 0, whole.cx, whole.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  return CControlBar::CalcFixedLayout(stretch, horizontal);
}
