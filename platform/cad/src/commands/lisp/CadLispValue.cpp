/*
 * Builds lists, turns values back into text and compares them. With quoting on, shown writes
 * strings as the reader reads them: quotedText escapes exactly the characters that readString
 * unescapes, so a string written by prin1 reads back as the same text. Reals are written through
 * realText, and equals compares numbers by value and lists item by item.
 */
#include "commands/lisp/CadLispValue.h"

#include <cmath>
#include <cwchar>

CadLispValue CadLispValue::list(std::vector<CadLispValue> items) {
  // An empty vector gives nil, so no List value ever has zero items.
  if (items.empty()) return nil();
  CadLispValue v;
  v.kind = List;
  v.items = std::make_shared<const std::vector<CadLispValue>>(std::move(items));
  return v;
}

const std::vector<CadLispValue>& CadLispValue::elements() const {
  static const std::vector<CadLispValue> none;
  // Nil and every kind other than List answer with one shared empty vector that lives for the
  // whole program.
  return kind == List && items ? *items : none;
}

namespace {
std::wstring realText(double r) {
  if (std::isnan(r)) return L"1.#QNAN";
  if (std::isinf(r)) return r < 0 ? L"-1.#INF" : L"1.#INF";
  // Six significant digits, always with a decimal point, whatever the locale.
  wchar_t buf[64];
  // %.6g keeps six significant digits and drops trailing zeros. 2.5 gives "2.5"; 3.0 gives "3",
  // which becomes "3.0" below; 1234567.0 gives "1.23457e+06", which is kept as is because it
  // contains an 'e'.
  std::swprintf(buf, 64, L"%.6g", r);
  std::wstring s = buf;
  for (auto& c : s)
    if (c == L',') c = L'.';
  if (s.find_first_of(L".e") == std::wstring::npos) s += L".0";
  return s;
}

std::wstring quotedText(const std::wstring& s) {
  std::wstring out = L"\"";
  for (wchar_t c : s) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\t': out += L"\\t"; break;
      case L'\r': out += L"\\r"; break;
      case 27: out += L"\\e"; break;
      default: out += c;
    }
  }
  return out + L"\"";
}
}  // namespace

std::wstring CadLispValue::shown(bool quoted) const {
  switch (kind) {
    case Nil: return L"nil";
    case True: return L"T";
    case Int: return std::to_wstring(integer);
    case Real: return realText(real);
    case Str: return quoted ? quotedText(text) : text;
    case Sym: return text;
    case List: {
      std::wstring s = L"(";
      // Items are joined by single spaces, and each is shown with the same quoting, so strings
      // nested in lists are quoted too.
      for (size_t i = 0; i < elements().size(); ++i) s += (i ? L" " : L"") + elements()[i].shown(quoted);
      return s + L")";
    }
  }
  return L"";
}

bool CadLispValue::equals(const CadLispValue& o) const {
  // Numbers compare across kinds by value, so 2 equals 2.0. That is why this test comes before the
  // kind test.
  if (isNumber() && o.isNumber()) return asReal() == o.asReal();
  if (kind != o.kind) return false;
  switch (kind) {
    case Nil:
    case True: return true;
    case Str:
    case Sym: return text == o.text;
    case List: {
      const auto &a = elements(), &b = o.elements();
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].equals(b[i])) return false;
      return true;
    }
    default: return false;
  }
}
