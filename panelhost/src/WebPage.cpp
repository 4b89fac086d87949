/*
 * Calls script functions of a loaded HTML document through COM automation. SetDocument keeps an
 * IHTMLDocument2 reference. CallJScript looks the function up by name on the script object and
 * invokes it with string arguments. Each failure returns FALSE after storing a message in
 * m_strError. The convenience overloads format their arguments as strings and forward them.
 */
#include "WebPage.h"

#include <win/FormatMessage.h>

#include <vector>

CWebPage::~CWebPage() {
  if (m_pDocument) m_pDocument->Release();
}

BOOL CWebPage::Fail(LPCTSTR lpszReason) {
  m_strError.Format(L"JSCall Error:\n%s", lpszReason);
  return FALSE;
}

CString CWebPage::ErrorText(HRESULT hr) {
  wchar_t buffer[512] = {0};
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(hr), 0x800, buffer, 512, nullptr);
  return n ? CString(buffer) : CString(L"FormatMessage Native Error");
}

BOOL CWebPage::SetDocument(IDispatch* pDocument) {
  if (!pDocument) return Fail(L"NULL pointer");
  // The previous document is released first; if the query fails, the page holds none.
  if (m_pDocument) m_pDocument->Release();
  m_pDocument = nullptr;
  if (FAILED(pDocument->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&m_pDocument))) || !m_pDocument) {
    m_pDocument = nullptr;
    return Fail(L"Failed to get HTML document COM object.");
  }
  return TRUE;
}

BOOL CWebPage::GetJScript(IDispatch** ppScript) {
  if (!m_pDocument) return Fail(L"NULL pointer");
  // On success the caller owns the returned script reference. Failure sets no message, so callers
  // report it themselves.
  return SUCCEEDED(m_pDocument->get_Script(ppScript)) && *ppScript;
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, const CStringArray& args, _variant_t* pResult) {
  IDispatch* pScript = nullptr;
  if (!GetJScript(&pScript)) return Fail(L"Cannot GetScript.");
  std::wstring name(lpszFunction);
  LPOLESTR names[1] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = pScript->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id);
  if (FAILED(hr)) {
    pScript->Release();
    return Fail(ErrorText(hr));
  }
  const int count = static_cast<int>(args.GetSize());
  // The last argument first, as the argument list of a call wants it.
  std::vector<VARIANT> list(count);
  for (int i = 0; i < count; ++i) {
    // With arguments {"a", "b"}, list[0] holds "b" and list[1] holds "a".
    VARIANT& v = list[count - 1 - i];
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(args[i]);
  }
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(count), 0};
  _variant_t result;
  EXCEPINFO excep{};
  UINT argErr = 0;
  hr = pScript->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &excep, &argErr);
  // The BSTRs are freed and the script released before the result is checked, on both paths.
  for (VARIANT& v : list) VariantClear(&v);
  pScript->Release();
  if (FAILED(hr)) return Fail(ErrorText(hr));
  // The result is copied out only on success; a failed call leaves *pResult untouched.
  if (pResult) *pResult = result;
  return TRUE;
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, _variant_t* pResult) {
  CStringArray args;
  return CallJScript(lpszFunction, args, pResult);
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, LPCTSTR lpszArg1, _variant_t* pResult) {
  CStringArray args;
  args.Add(lpszArg1);
  return CallJScript(lpszFunction, args, pResult);
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, LPCTSTR lpszArg1, LPCTSTR lpszArg2, _variant_t* pResult) {
  CStringArray args;
  args.Add(lpszArg1);
  args.Add(lpszArg2);
  return CallJScript(lpszFunction, args, pResult);
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, int nArg1, _variant_t* pResult) {
  CString a;
  // Numbers reach the script as decimal strings, so 5 becomes "5".
  a.Format(L"%d", nArg1);
  return CallJScript(lpszFunction, a.GetString(), pResult);
}

BOOL CWebPage::CallJScript(LPCTSTR lpszFunction, int nArg1, int nArg2, _variant_t* pResult) {
  CString a, b;
  a.Format(L"%d", nArg1);
  b.Format(L"%d", nArg2);
  return CallJScript(lpszFunction, a.GetString(), b.GetString(), pResult);
}
