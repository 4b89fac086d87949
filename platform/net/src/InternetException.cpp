/*
 * An exception carrying an internet error number, a context and a detail text; GetErrorMessage
 * joins the number's fixed message and the detail, and AfxThrowInternetException throws a new one
 * by pointer.
 */
#include <net/InternetException.h>
#include <net/WinInet.h>

#include <cwchar>

namespace {

const wchar_t* TextOf(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT:
      return L"操作超时";
    case ERROR_INTERNET_INVALID_URL:
      return L"URL 无效";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return L"无法识别 URL 的协议";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return L"无法解析服务器名称或地址";
    case ERROR_INTERNET_OPERATION_CANCELLED:
      return L"操作已取消";
    case ERROR_INTERNET_CANNOT_CONNECT:
      return L"无法与服务器建立连接";
    case ERROR_INTERNET_CONNECTION_ABORTED:
      return L"与服务器的连接异常终止";
    case ERROR_INTERNET_SEC_INVALID_CERT:
      return L"服务器的安全证书无效";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return L"服务器返回的响应无效";
    case ERROR_HTTP_REDIRECT_FAILED:
      return L"重定向失败";
    // Every unlisted number shares this message.
    default:
      return L"内部错误";
  }
}

}  // namespace

CInternetException::CInternetException(DWORD error, DWORD_PTR context, const CString& detail)
    : m_dwError(error), m_dwContext(context), m_strDetail(detail) {}

BOOL CInternetException::GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!text || maxChars == 0) return FALSE;
  CString message = TextOf(m_dwError);
  // The detail follows in parentheses only when it is not empty.
  if (!m_strDetail.IsEmpty()) message += L" (" + m_strDetail + L")";
  // At most maxChars - 1 characters are copied and the text is always terminated, so a long
  // message is cut short.
  std::wcsncpy(text, message, maxChars - 1);
  text[maxChars - 1] = L'\0';
  return TRUE;
}

void AfxThrowInternetException(DWORD_PTR context, DWORD error, const CString& detail) {
  // The catcher gets a pointer to a heap object; an error of 0 becomes an internal error.
  throw new CInternetException(error ? error : ERROR_INTERNET_INTERNAL_ERROR, context, detail);
}
