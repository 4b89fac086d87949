/*
 * Moves values between dialog members and their controls in either direction, chosen by
 * m_bSaveAndValidate: false writes members into controls, true reads the controls' input and
 * checks it. PrepareCtrl records the control it fetches as the last one, so a DDV_ check that
 * follows works on that control. A failed read or check shows a message box and throws
 * CDataExchange::Failure from Fail, which unwinds the whole exchange at once. Members already read
 * before the failure keep their new values.
 */
#include <ui/DataExchange.h>

#include <ui/CommCtrl.h>
#include <ui/Wnd.h>

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <type_traits>
#include <utility>

namespace {

// Sizes the buffer from the reported length plus the terminator, then cuts the string at the first
// null, since the text copied can be shorter than the length reported; an empty control gives an
// empty string.
CString TextOf(HWND h) {
  int n = GetWindowTextLengthW(h);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(h, s.data(), n + 1);
  s.resize(wcslen(s.c_str()));
  return CString(s);
}

// Tells the user what is wrong with the last control's input and ends the exchange.
void Refuse(CDataExchange* dx, const wchar_t* message) {
  // The dialog, if any, owns the box, and a null caption gives the system's default. Fail then
  // throws, so this never returns normally.
  MessageBoxW(dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// Whether a parsed number stands in the member as typed: no overflow of the
// parse itself, and (for whole numbers) within the member's type.
template <class T, class V>
bool Fits(V v) {
  // Whole numbers fail on a parse overflow or on a value outside T. Floating values fail only on
  // overflow to infinity, as with 1e400; an underflow also sets ERANGE but yields a tiny or zero
  // value, which is kept.
  if constexpr (std::is_integral_v<T>)
    return errno != ERANGE && std::in_range<T>(v);
  else
    return !(errno == ERANGE && std::isinf(v));
}

// On load, the member is formatted with the given printf format. On save, the trimmed text is
// taken only if the parse consumed every character: "12" gives 12, while "12a" stops at 'a' and ""
// is empty, so both are refused.
template <class T, class Parse>
void Number(CDataExchange* dx, int id, T& value, const wchar_t* format, const wchar_t* error, Parse parse) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString s;
    s.Format(format, value);
    SetWindowTextW(h, s);
    return;
  }
  CString s = TextOf(h);
  s.Trim();
  wchar_t* end = nullptr;
  // The parse sets errno only on a range error, so it is cleared first for Fits to read.
  errno = 0;
  auto v = parse(s, &end);
  // Refuse throws through Fail, so on bad input the assignment below is skipped and the member
  // keeps its old value.
  if (s.IsEmpty() || !end || *end || !Fits<T>(v)) Refuse(dx, error);
  value = static_cast<T>(v);
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = m_pDlgWnd ? GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  m_hWndLastControl = h;
  return h;
}

// Only when saving does the failing control get the focus with all its text selected, ready to be
// retyped; CDialog::UpdateData catches the throw.
void CDataExchange::Fail() {
  if (m_hWndLastControl && m_bSaveAndValidate) {
    SetFocus(m_hWndLastControl);
    SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw Failure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Once the wrapper holds a window, later exchanges leave it alone, so a control is subclassed
  // only once; a missing control id leaves the wrapper empty.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (h) control.SubclassWindow(h);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = TextOf(h);
  else
    SetWindowTextW(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  Number(dx, id, value, L"%d", L"请输入一个整数。", [](const wchar_t* s, wchar_t** e) { return wcstol(s, e, 10); });
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  Number(dx, id, value, L"%u", L"请输入一个正整数。", [](const wchar_t* s, wchar_t** e) { return wcstoul(s, e, 10); });
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
  Number(dx, id, value, L"%ld", L"请输入一个整数。", [](const wchar_t* s, wchar_t** e) { return wcstol(s, e, 10); });
}
void DDX_Text(CDataExchange* dx, int id, double& value) {
  Number(dx, id, value, L"%.15g", L"请输入一个数。", [](const wchar_t* s, wchar_t** e) { return wcstod(s, e); });
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0));
  else
    SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  // Saving starts from -1, which stays when no button of the group is checked.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // Walks the siblings after the first button until the next one with WS_GROUP, counting from 0.
  // With three buttons and the second one checked, saving gives 1, and loading 1 checks only that
  // button.
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT), ++index) {
    if (h != first && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    if (dx->m_bSaveAndValidate) {
      if (SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0));
  else
    SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  // Loading selects the first item that begins with the value, searching the whole list; when no
  // item matches, the value goes into the edit field instead.
  if (dx->m_bSaveAndValidate) {
    value = TextOf(h);
  } else if (SendMessageW(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(value))) == CB_ERR) {
    SetWindowTextW(h, value);
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  // The range is checked only when saving; loading returns at once.
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString msg;
  msg.Format(L"请输入 %d 和 %d 之间的整数。", minValue, maxValue);
  Refuse(dx, msg);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString msg;
  msg.Format(L"请输入 %g 和 %g 之间的数。", minValue, maxValue);
  Refuse(dx, msg);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() <= maxChars) return;
    CString msg;
    msg.Format(L"输入的内容不能超过 %d 个字符。", maxChars);
    Refuse(dx, msg);
  } else if (dx->m_hWndLastControl) {
    SendMessageW(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
  }
}
