/*
 * Translates between the web engine's answers and values and COM automation forms. It maps engine
 * status codes to HRESULTs, page values to and from VARIANTs, and wide strings to and from
 * length-counted BSTRs.
 */
#include "PageLink.h"

namespace ktn::webview {

HRESULT HResultOf(ktn::web::WebStatus status) {
  using ktn::web::WebStatus;
  // Any status value outside these cases falls through to E_FAIL after the switch.
  switch (status) {
    case WebStatus::Ok:
      return S_OK;
    case WebStatus::NoDocument:
      return E_FAIL;
    case WebStatus::NotFound:
      // PageScript::Invoke turns this code into DISP_E_MEMBERNOTFOUND.
      return DISP_E_UNKNOWNNAME;
    case WebStatus::NotSupported:
      return E_NOTIMPL;
    case WebStatus::ScriptError:
      return DISP_E_EXCEPTION;
    case WebStatus::Refused:
      return E_ACCESSDENIED;
    case WebStatus::TimedOut:
      return RPC_E_TIMEOUT;
    case WebStatus::EngineFailed:
      return RPC_E_DISCONNECTED;
  }
  return E_FAIL;
}

void ToVariant(const ktn::web::PageValue& value, VARIANT* out) {
  using Type = ktn::web::PageValue::Type;
  // Clears out first, freeing what it held, so out must be an initialised VARIANT. Undefined
  // leaves it VT_EMPTY.
  VariantClear(out);
  switch (value.type) {
    case Type::Undefined:
      break;
    case Type::Null:
      out->vt = VT_NULL;
      break;
    case Type::Boolean:
      out->vt = VT_BOOL;
      out->boolVal = value.boolean ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case Type::Number:
      // Whole numbers come as the script engine gives them: 32-bit integers.
      if (value.number == static_cast<double>(static_cast<LONG>(value.number))) {
        // Example: 3.0 survives the round trip through LONG and becomes VT_I4 3. 2.5 becomes 2,
        // which differs, so it stays VT_R8 2.5.
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(value.number);
      } else {
        out->vt = VT_R8;
        out->dblVal = value.number;
      }
      break;
    case Type::Text:
      out->vt = VT_BSTR;
      // The new BSTR belongs to the VARIANT and is freed by the VariantClear of its owner.
      out->bstrVal = AllocText(value.text);
      break;
  }
}

ktn::web::PageValue FromVariant(const VARIANT& value) {
  using ktn::web::PageValue;
  switch (value.vt) {
    case VT_EMPTY:
      return PageValue();
    case VT_NULL:
      return PageValue::Null();
    case VT_BOOL:
      // Any value other than VARIANT_FALSE counts as true.
      return PageValue::Boolean(value.boolVal != VARIANT_FALSE);
    case VT_BSTR:
      return PageValue::Text(TextOf(value.bstrVal));
    default: {
      VARIANT number;
      VariantInit(&number);
      // Other types are tried as a number first. Example: VT_I4 7 becomes Number 7.0.
      if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8))) return PageValue::Number(number.dblVal);
      VARIANT text;
      VariantInit(&text);
      // Types with no numeric form fall back to text; the converted BSTR is freed after its text
      // is copied.
      if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) {
        PageValue v = PageValue::Text(TextOf(text.bstrVal));
        VariantClear(&text);
        return v;
      }
      // A value with neither form reads as Undefined.
      return PageValue();
    }
  }
}

// Length-counted, so embedded null characters are kept.
BSTR AllocText(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// A null BSTR reads as empty text. The length comes from SysStringLen, so embedded nulls survive.
std::wstring TextOf(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

}  // namespace ktn::webview
