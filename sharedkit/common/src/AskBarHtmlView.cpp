#include "AskBarHtmlView.h"

#include "FileUtils.h"
#include "SharedkitUtils.h"

#include <ui/Menu.h>

#include <cstdlib>

namespace {

// The browser's default title of the page's alert boxes is replaced by this one.
const wchar_t* const kMsgBoxTitle = L"默认标题要改！";
// Where ProductReg.ini names the question host.
const wchar_t* const kAskSection = L"AskBar";
const wchar_t* const kAskWebSiteKey = L"WebSite";
// The page the window opens on, at the question host's root.
const wchar_t* const kAskPage = L"ask.html";
// The address a page navigates to in order to close the window.
const wchar_t* const kCloseAddress = L"ok";

// The scheme, the authority as written and the host with its port (the
// scheme's when none is written) of a web address, all in lower case; false
// when the text is no http or https address with a host. Addresses with
// credentials, blanks or control characters are not taken.
bool SplitWebAddress(const CString& url, CString& scheme, CString& authority, CString& host, int& port) {
  CString rest;
  if (url.Left(7).CompareNoCase(L"http://") == 0) {
    scheme = L"http";
    rest = url.Mid(7);
    port = 80;
  } else if (url.Left(8).CompareNoCase(L"https://") == 0) {
    scheme = L"https";
    rest = url.Mid(8);
    port = 443;
  } else {
    return false;
  }
  for (int i = 0; i < url.GetLength(); ++i)
    if (url[i] <= L' ' || url[i] == 0x7F) return false;
  const int end = rest.FindOneOf(L"/\\?#");
  authority = end < 0 ? rest : rest.Left(end);
  authority.MakeLower();
  if (authority.IsEmpty() || authority.Find(L'@') >= 0) return false;
  int colon = authority.ReverseFind(L':');
  if (authority[0] == L'[') {  // [v6] or [v6]:port
    const int close = authority.Find(L']');
    if (close < 0) return false;
    colon = close + 1 < authority.GetLength() ? close + 1 : -1;
    if (colon >= 0 && authority[colon] != L':') return false;
  }
  host = colon < 0 ? authority : authority.Left(colon);
  if (colon >= 0) {
    const CString digits = authority.Mid(colon + 1);
    if (digits.IsEmpty() || digits.GetLength() > 5 || digits.SpanIncluding(L"0123456789") != digits) return false;
    port = static_cast<int>(std::wcstol(digits.GetString(), nullptr, 10));
    if (port <= 0 || port > 65535) return false;
  }
  return !host.IsEmpty() && host != L"[]";
}

// The address with its query and fragment, and then its last path step, cut off.
CString FolderOf(const CString& url) {
  CString page = url;
  const int cut = page.FindOneOf(L"?#");
  if (cut >= 0) page = page.Left(cut);
  const int scheme = page.Find(L"://");
  const int slash = page.ReverseFind(L'/');
  if (scheme >= 0 && slash < scheme + 3) return page + L"/";  // "http://host"
  return slash < 0 ? CString() : page.Left(slash + 1);
}

}  // namespace

CAskBarHtmlView::CAskBarHtmlView() : CMoxHtmlView(0), m_strURL(GetAskHomeURL()) {}

CAskBarHtmlView::~CAskBarHtmlView() {}

CString CAskBarHtmlView::GetAskWebSite() {
  CStringArray keys, values;
  keys.Add(kAskWebSiteKey);
  FileUtils::ReadIni(kAskSection, keys, values, SharedkitUtils::GetProductRegFileName());
  CString site, hostPort;
  if (values.GetSize() != 1 || !ParseAskWebSite(values[0], site, hostPort)) return CString();
  return site;
}

bool CAskBarHtmlView::ParseAskWebSite(const CString& strAddress, CString& strSite, CString& strHostPort) {
  CString scheme, authority, host;
  int port = 0;
  if (!SplitWebAddress(strAddress, scheme, authority, host, port)) return false;
  strSite = scheme + L"://" + authority + L"/";
  strHostPort.Format(L"%s:%d", host.GetString(), port);
  return true;
}

CString CAskBarHtmlView::GetAskHomeURL() {
  const CString site = GetAskWebSite();
  return site.IsEmpty() ? CString() : site + kAskPage;
}

ktn::web::TrustSettings CAskBarHtmlView::GetAskTrustSettings() {
  // No install folder: of the pages on this machine only the modules' resources count.
  ktn::web::TrustSettings trust;
  CString site, hostPort;
  if (ParseAskWebSite(GetAskWebSite(), site, hostPort)) trust.allowedHosts.push_back(hostPort.str());
  return trust;
}

const AFX_DISPMAP* CAskBarHtmlView::GetDispatchMap() const {
  static const AFX_DISPMAP map{
      CMoxHtmlView::GetDispatchMap(),
      {DispMethod(L"WobbleWnd", &CAskBarHtmlView::WobbleWnd), DispMethod(L"ShowMsg", &CAskBarHtmlView::ShowMsg)}};
  return &map;
}

int CAskBarHtmlView::OnCreate(LPCREATESTRUCT cs) {
  if (CMoxHtmlView::OnCreate(cs) == -1) return -1;
  // Before the first navigation: the browser answers pages by these settings from the start.
  if (GetBrowser()) GetBrowser()->SetTrust(GetAskTrustSettings());
  return 0;
}

void CAskBarHtmlView::OnInitialUpdate() {
  CMoxHtmlView::OnInitialUpdate();
  if (m_wndTaskbarNotifier.Create(GetParent())) {
    m_wndTaskbarNotifier.SetSkin(IDB_NOTIFIER_SKIN);
    m_wndTaskbarNotifier.SetTextFont(L"Arial", 90, TN_TEXT_NORMAL, TN_TEXT_UNDERLINE);
    m_wndTaskbarNotifier.SetTextColor(RGB(0, 0, 0), RGB(0, 0, 200));
    const CSize skin = m_wndTaskbarNotifier.GetSkinSize();
    m_wndTaskbarNotifier.SetTextRect(CRect(10, 40, skin.cx - 10, skin.cy - 5));
  }
  SetContextMenuMode(MenuCustom);
  if (!m_strURL.IsEmpty()) Navigate2(m_strURL);
  SetDefaultMsgBoxTitle(kMsgBoxTitle);
}

void CAskBarHtmlView::OnDestroy() {
  KillTimer(WOBBLE_TIMER);
  m_nWobbleStepsLeft = 0;
  if (m_wndTaskbarNotifier.GetSafeHwnd()) m_wndTaskbarNotifier.DestroyWindow();
  CMoxHtmlView::OnDestroy();
}

void CAskBarHtmlView::Navigate(const CString& strURL) {
  if (strURL.CompareNoCase(m_strURL) == 0) return;
  m_strURL = strURL;
  Navigate2(m_strURL);
}

bool CAskBarHtmlView::IsCloseAddress(const CString& url) const {
  if (url == kCloseAddress) return true;
  // A page's link or script to "ok" reaches the browser beside the page.
  const CString folder = FolderOf(GetLocationURL());
  return !folder.IsEmpty() && url == folder + kCloseAddress;
}

void CAskBarHtmlView::OnBeforeNavigate2(LPCWSTR url, BOOL topLevel, BOOL* cancel) {
  CMoxHtmlView::OnBeforeNavigate2(url, topLevel, cancel);
  if (!url || !IsCloseAddress(url)) return;
  if (cancel) *cancel = TRUE;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDOK, 0);
}

void CAskBarHtmlView::OnDocumentComplete(LPCWSTR url) {
  CMoxHtmlView::OnDocumentComplete(url);
  if (!url || !IsCloseAddress(url)) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDOK, 0);
}

bool CAskBarHtmlView::WobbleWnd(LPCTSTR, LPCTSTR) {
  CWnd* parent = GetParent();
  if (!parent) return false;
  // One shaking at a time: a page that keeps calling cannot hold the host up.
  if (m_nWobbleStepsLeft > 0) return false;
  parent->GetWindowRect(&m_rcWobbleFrom);
  if (parent->GetStyle() & WS_CHILD) {
    if (CWnd* outer = parent->GetParent()) outer->ScreenToClient(&m_rcWobbleFrom);
  }
  m_nWobbleStepsLeft = WOBBLE_STEPS;
  WobbleStep();
  if (m_nWobbleStepsLeft > 0) SetTimer(WOBBLE_TIMER, WOBBLE_STEP_MS);
  return true;
}

void CAskBarHtmlView::WobbleStep() {
  CWnd* parent = GetParent();
  if (!parent || m_nWobbleStepsLeft <= 0) {
    m_nWobbleStepsLeft = 0;
    return;
  }
  CRect rect = m_rcWobbleFrom;
  rect.OffsetRect(std::rand() % 40 - 20, std::rand() % 40 - 20);
  parent->MoveWindow(&rect);
  parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  --m_nWobbleStepsLeft;
}

void CAskBarHtmlView::OnTimer(UINT_PTR id) {
  if (id != WOBBLE_TIMER) {
    CMoxHtmlView::OnTimer(id);
    return;
  }
  WobbleStep();
  if (m_nWobbleStepsLeft <= 0) KillTimer(WOBBLE_TIMER);
}

bool CAskBarHtmlView::ShowMsg(LPCTSTR lpszTitle, LPCTSTR lpszText) {
  CString text;
  text.Format(L"%s\n%s", lpszTitle ? lpszTitle : L"", lpszText ? lpszText : L"");
  if (m_wndTaskbarNotifier.GetSafeHwnd()) m_wndTaskbarNotifier.Show(text, 500, 3000, 500);
  return true;
}

HRESULT CAskBarHtmlView::OnShowCustomContextMenu(LPPOINT point, LPUNKNOWN, LPDISPATCH object) {
  // The nearest element, from the one under the cursor outwards, that has an id.
  CComPtr<IHTMLElement> element;
  if (object) object->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
  CString id;
  while (element) {
    BSTR b = nullptr;
    if (SUCCEEDED(element->get_id(&b)) && b) id = b;
    SysFreeString(b);
    if (!id.IsEmpty()) break;
    CComPtr<IHTMLElement> parent;
    if (FAILED(element->get_parentElement(&parent))) break;
    element = parent;
  }
  if (id.IsEmpty()) return S_OK;

  UINT command = ID_MENU_OTHER;
  LPCTSTR text = L"你点了也白点，请在指定的地方点击";
  if (id == L"red") {
    command = ID_MENU_RED;
    text = L"您点击的是红色";
  } else if (id == L"green") {
    command = ID_MENU_GREEN;
    text = L"您点击的是绿色";
  } else if (id == L"blue") {
    command = ID_MENU_BLUE;
    text = L"您点击的是蓝色";
  }
  CMenu menu;
  if (!menu.CreatePopupMenu()) return S_OK;
  menu.AppendMenu(MF_STRING, command, text);
  CPoint at = point ? CPoint(point->x, point->y) : CPoint(0, 0);
  const UINT chosen =
      static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
  menu.DestroyMenu();
  if (chosen >= ID_MENU_RED && chosen <= ID_MENU_BLUE)
    MessageBox(L"红色");
  else if (chosen == ID_MENU_OTHER)
    MessageBox(L"haha");
  return S_OK;
}

DROPEFFECT CAskBarHtmlView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  if (data && data->GetData() && !data->GetData()->files.empty()) return DROPEFFECT_MOVE;
  return CMoxHtmlView::OnDragEnter(data, keyState, point);
}

DROPEFFECT CAskBarHtmlView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  if (data && data->GetData() && !data->GetData()->files.empty()) return DROPEFFECT_MOVE;
  return CMoxHtmlView::OnDragOver(data, keyState, point);
}

BOOL CAskBarHtmlView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (!data || !data->GetData() || data->GetData()->files.empty()) return CMoxHtmlView::OnDrop(data, effect, point);
  CString text = L"文件：";
  for (const std::wstring& file : data->GetData()->files) {
    text += L"\r\n";
    text += file.c_str();
  }
  MessageBox(text);
  return TRUE;
}
