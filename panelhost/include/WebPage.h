// Calls of the panel into the functions of a page's script, by name, with
// every argument passed as text.
#pragma once

#include <win/Platform.h>

#include <webview/MsHtml.h>
#include <webview/Ole.h>

// Holds one HTML document, given through SetDocument, and reaches its script object through
// GetJScript. The CallJScript overloads name a script function, take no argument, one or two texts
// or integers, or an array of texts, and optionally a variant for the function's result. A failed
// step keeps its reason, with ErrorText giving an HRESULT's text, for GetLastFailure. Copying is
// disabled.
class AFX_EXT_CLASS CWebPage {
 public:
  CWebPage() = default;
  ~CWebPage();
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  BOOL SetDocument(IDispatch* pDocument);
  BOOL GetJScript(IDispatch** ppScript);
  BOOL CallJScript(LPCTSTR lpszFunction, const CStringArray& args, _variant_t* pResult);
  BOOL CallJScript(LPCTSTR lpszFunction, _variant_t* pResult = nullptr);
  BOOL CallJScript(LPCTSTR lpszFunction, LPCTSTR lpszArg1, _variant_t* pResult = nullptr);
  BOOL CallJScript(LPCTSTR lpszFunction, LPCTSTR lpszArg1, LPCTSTR lpszArg2, _variant_t* pResult = nullptr);
  BOOL CallJScript(LPCTSTR lpszFunction, int nArg1, _variant_t* pResult = nullptr);
  BOOL CallJScript(LPCTSTR lpszFunction, int nArg1, int nArg2, _variant_t* pResult = nullptr);

  const CString& GetLastFailure() const { return m_strError; }

 private:
  BOOL Fail(LPCTSTR lpszReason);
  static CString ErrorText(HRESULT hr);

  IHTMLDocument2* m_pDocument = nullptr;
  CString m_strError;
};
