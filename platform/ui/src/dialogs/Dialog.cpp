/*
 * Builds the framework dialog class on the dialog-box functions. Creation works from a numeric
 * template, with a procedure that leaves all handling to the window object. A modal run disables
 * the owner around the member modal loop. OnInitDialog loads the members into the controls, and
 * OnOK reads and checks them, ending the dialog only on success, while Cancel ends it without
 * reading. EndDialog ends both the member loop and the dialog-box state, so either kind of loop
 * sees the end.
 */
#include <ui/Dialog.h>

#include <ui/Resources.h>
#include <ui/WinApp.h>

namespace ktn::ui::detail {
void SetCreatingWindow(CWnd* w);
}

namespace {
// The dialog procedure of framework dialogs: everything goes through the
// window object; only the initialisation message needs an answer here.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }
}  // namespace

CDialog::CDialog() = default;
// A numeric id serves both as the help id and as the template name.
CDialog::CDialog(UINT id, CWnd* parent)
    : m_nIDHelp(id), m_lpszTemplateName(MAKEINTRESOURCEW(id)), m_pParentWnd(parent) {}
CDialog::CDialog(LPCWSTR name, CWnd* parent) : m_lpszTemplateName(name), m_pParentWnd(parent) {}
// Destroys the window if it is still alive, as with a modeless dialog dropped without being
// closed.
CDialog::~CDialog() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

HWND CDialog::CreateFromTemplate(HWND parent) {
  // Only numeric names are looked up; a string name gives null, so Create returns FALSE and
  // DoModal returns -1.
  if (!IS_INTRESOURCE(m_lpszTemplateName)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  const ktn::ui::DialogTemplate* tpl = ktn::ui::FindDialogTemplate(module, id);
  if (!tpl) return nullptr;
  // Set just before creation and cleared right after, whether creation succeeded or not.
  ktn::ui::detail::SetCreatingWindow(this);
  HWND h = CreateDialogIndirectParamW(module, tpl, parent, AfxDlgProc, 0);
  ktn::ui::detail::SetCreatingWindow(nullptr);
  return h;
}

BOOL CDialog::Create(UINT id, CWnd* parent) { return Create(MAKEINTRESOURCEW(id), parent); }

BOOL CDialog::Create(LPCWSTR name, CWnd* parent) {
  m_lpszTemplateName = name;
  if (IS_INTRESOURCE(name)) m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  if (parent) m_pParentWnd = parent;
  // The owner falls back to the main window, and otherwise to none.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
  return CreateFromTemplate(owner) != nullptr;
}

INT_PTR CDialog::DoModal() {
  CWnd* parentWnd = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // The root window is disabled rather than a child, so the whole top-level window ignores input
  // while the dialog runs; it is re-enabled only if it was enabled before.
  HWND parent = parentWnd ? ::GetAncestor(parentWnd->m_hWnd, GA_ROOT) : nullptr;
  bool enableParent = parent && ::IsWindowEnabled(parent);
  m_nModalResult = -1;
  // Set before creation. If the flag is gone afterwards, the dialog ended during initialisation
  // and is neither shown nor looped.
  m_nFlags |= WF_CONTINUEMODAL;
  // the template is shown by the loop, not by its own style
  HWND h = CreateFromTemplate(parent);
  if (!h) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    return -1;
  }
  if (enableParent) ::EnableWindow(parent, FALSE);
  if (m_nFlags & WF_CONTINUEMODAL) {
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop(0);
  }
  // Hidden without activating anything else; then the owner is enabled and activated before the
  // dialog is destroyed, so activation goes back to the owner.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (enableParent) ::EnableWindow(parent, TRUE);
  if (parent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(parent);
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  // The member loop is ended only when the flags show one running or about to run; the Win32 call
  // also records the result for a dialog-box loop.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

// A save of TRUE reads the controls into the members, and FALSE writes the members to the
// controls.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failure&) {
    return FALSE;  // the exchange showed its message and put the focus on the control
  }
  return TRUE;
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::MapDialogRect(LPRECT r) const { ::MapDialogRect(m_hWnd, r); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}
void CDialog::OnOK() {
  // A failed check leaves the dialog open, with the focus on the bad control.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Handlers of the window object come first; only unhandled button clicks on IDOK or IDCANCEL
  // fall through to the defaults.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages go to the dialog manager, for Tab, arrow and Enter navigation.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && ::IsDialogMessageW(m_hWnd, msg)) return TRUE;
  return FALSE;
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The answer to WM_INITDIALOG is whatever OnInitDialog returns; TRUE lets the default focus be
  // set.
  if (msg == WM_INITDIALOG) {
    BOOL r = OnInitDialog();
    if (result) *result = r;
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, wParam, lParam, result);
}
