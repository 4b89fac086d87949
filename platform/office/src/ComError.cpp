/*
 * Builds and throws _com_error, and gives its message: a fixed text for the known HRESULTs,
 * otherwise a generic IDispatch error text.
 */
#include <office/ComError.h>

_com_error::_com_error(HRESULT hr, const wchar_t* description, const wchar_t* source)
    : m_hr(hr), m_description(description), m_source(source) {}

_com_error::~_com_error() = default;

const wchar_t* _com_error::ErrorMessage() const {
  const wchar_t* text;
  switch (m_hr) {
    case E_POINTER:
      text = L"无效指针";
      break;
    case E_INVALIDARG:
      text = L"参数错误";
      break;
    case E_FAIL:
      text = L"未指定的错误";
      break;
    case E_NOTIMPL:
      text = L"未实现";
      break;
    case RPC_E_DISCONNECTED:
      text = L"被调用的对象已与其客户端断开连接。";
      break;
    case CO_E_NOTINITIALIZED:
      text = L"尚未调用 CoInitialize。";
      break;
    case CO_E_CLASSSTRING:
      text = L"无效的类字符串";
      break;
    case MK_E_UNAVAILABLE:
      text = L"操作无法使用";
      break;
    case DISP_E_EXCEPTION:
      text = L"发生意外。";
      break;
    case DISP_E_BADINDEX:
      text = L"无效索引。";
      break;
    case DISP_E_TYPEMISMATCH:
      text = L"类型不匹配。";
      break;
    case STG_E_FILENOTFOUND:
      text = L"找不到文件。";
      break;
    case STG_E_WRITEFAULT:
      text = L"写入文件时出错。";
      break;
    default:
      text = nullptr;
      break;
  }
  // The text is kept in the error object, so the returned pointer lasts until the next call or the
  // object's end. An unknown code shows only its low 16 bits, so 0x80040154 shows as #340.
  if (text)
    m_message = text;
  else
    m_message.Format(L"IDispatch error #%d", int(m_hr & 0xFFFF));
  return m_message.GetString();
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_errorex(HRESULT hr, const wchar_t* description, const wchar_t* source) {
  throw _com_error(hr, description, source);
}
