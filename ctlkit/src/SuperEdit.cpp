/*
 * An edit control that checks its text as it is typed. OnChar filters keystrokes against a table
 * indexed by character code. Each repaint reaches CtlColor, which calls Validate to set the state
 * code and pick the background brush. Validate combines a set or float syntax check, optional
 * parent validation through WM_SUPEREDIT_VALIDATE, type range, length and min/max value checks.
 * When overall validity flips it tells the parent with WM_SUPEREDIT_VALIDCHANGED. The Set...
 * shortcuts configure the set, bounds and tooltip together; GetWindowValue and SetWindowValue
 * convert between text and numbers in the set's base.
 */
#include "SuperEdit.h"

#include <ui/DC.h>
#include <win/MessageBox.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// These colours also serve as GetBrushColour's fallback when a brush cannot be read back.
constexpr COLORREF kError = RGB(255, 0, 0);
constexpr COLORREF kWarning = RGB(255, 255, 128);
constexpr COLORREF kCustom1 = RGB(255, 196, 196);
constexpr COLORREF kCustom2 = RGB(190, 190, 255);

// Any set not listed gives nullptr, which SetValidCharSet treats as accepting every character. The
// float set only lists characters; CheckFloat checks their order.
const wchar_t* SetChars(int set) {
  switch (set) {
    case vveAlphaNum:
      return L" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    case vveAlpha:
      return L" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case vveUnsigned:
      return L"0123456789";
    case vveSigned:
      return L"-+0123456789";
    case vveHexadecimal:
      return L"abcdefABCDEF0123456789";
    case vveOctal:
      return L"01234567";
    case vveBinary:
      return L"01";
    case vveFloat:
      return L"0123456789+-.Ee";
  }
  return nullptr;
}

// Null text is treated as empty.
CString StripLeading(const wchar_t* text, const wchar_t* chars) {
  CString s(text ? text : L"");
  s.TrimLeft(chars);
  return s;
}

// Digits are built most significant first by inserting each low bit at the front: 6 gives "110".
// Zero is handled apart because the loop would leave an empty string.
std::wstring Binary(unsigned long long v) {
  if (v == 0) return L"0";
  std::wstring s;
  while (v) {
    s.insert(s.begin(), static_cast<wchar_t>(L'0' + (v & 1)));
    v >>= 1;
  }
  return s;
}

// Every set other than hexadecimal, octal and binary parses in base 10.
int BaseOf(int set) { return set == vveHexadecimal ? 16 : set == vveOctal ? 8 : set == vveBinary ? 2 : 10; }

}  // namespace

CSuperEdit::CSuperEdit() {
  m_brPlain.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  m_brValid.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  m_brError.CreateSolidBrush(kError);
  m_brWarning.CreateSolidBrush(kWarning);
  m_brCustom1.CreateSolidBrush(kCustom1);
  m_brCustom2.CreateSolidBrush(kCustom2);
  if (!::IsWindow(m_ToolTip.m_hWnd)) {
    m_ToolTip.Create(this);
    m_ToolTip.Activate(FALSE);
    m_ToolTip.SetMaxTipWidth(400);
  }
  SetValidCharSet(vveAll);
}

CSuperEdit::~CSuperEdit() {
  if (::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.DestroyWindow();
}

// ---- settings -----------------------------------------------------------------------

void CSuperEdit::SetValidCharSet(int set, LPCWSTR chars) {
  // Each call starts from an empty table, so sets never add up across calls.
  for (BOOL& b : m_bAllowedChars) b = FALSE;
  m_bAllowAll = FALSE;
  if (set == vveCustom) {
    if (!chars) return;
    // Custom characters above code 255 are dropped because the table is indexed by code; custom
    // sets get no range check.
    for (const wchar_t* p = chars; *p; ++p)
      if (static_cast<unsigned>(*p) <= 255) m_bAllowedChars[static_cast<unsigned>(*p)] = TRUE;
    m_bRangeCheck = FALSE;
  } else if (const wchar_t* c = SetChars(set)) {
    for (const wchar_t* p = c; *p; ++p) m_bAllowedChars[static_cast<unsigned>(*p)] = TRUE;
    // Range checking depends on the set's position in the enum order: vveUnsigned and every set
    // after it get it.
    m_bRangeCheck = set >= vveUnsigned;
  } else {
    m_bRangeCheck = FALSE;
    // Unknown sets accept any character.
    m_bAllowAll = TRUE;
  }
  m_nValidSet = set;
}

// Unlike SetValidCharSet, m_nValidSet and m_bRangeCheck are left as they were; a null pointer
// leaves the table empty.
void CSuperEdit::SetValidChars(LPCWSTR chars) {
  for (BOOL& b : m_bAllowedChars) b = FALSE;
  m_bAllowAll = FALSE;
  for (const wchar_t* p = chars; p && *p; ++p)
    if (static_cast<unsigned>(*p) <= 255) m_bAllowedChars[static_cast<unsigned>(*p)] = TRUE;
}

void CSuperEdit::GetValidChars(CString& chars) const {
  chars.Empty();
  if (m_bAllowAll || m_bDisableValidation) {
    // When everything is allowed, the list is every code from 0x21 to 0xFF, with space left out.
    for (wchar_t c = 0x21; c <= 0xFF; ++c) chars += c;
    return;
  }
  // Control codes below 32 are never listed.
  for (unsigned c = 32; c <= 255; ++c)
    if (m_bAllowedChars[c]) chars += static_cast<wchar_t>(c);
  chars.TrimRight(L' ');
}

void CSuperEdit::SetTextLenMinMax(int minLen, int maxLen) {
  // Limits outside 0..65535 fall back to 65535 for the maximum and 0 for the minimum, and a
  // reversed pair is swapped: (10, 3) becomes min 3, max 10, and (-1, 5) becomes 0..5.
  if (maxLen < 0 || maxLen > 65535) maxLen = 65535;
  if (minLen < 0 || minLen > 65535) minLen = 0;
  if (maxLen < minLen) std::swap(minLen, maxLen);
  m_nTextMinLen = minLen;
  m_nTextMaxLen = maxLen;
  // The edit's own limit is set only once the window exists; later calls apply it.
  if (::IsWindow(m_hWnd)) SetLimitText(static_cast<UINT>(maxLen));
}

void CSuperEdit::SetCustomErrorIsValid(int index, BOOL valid) {
  // Only indices 1 and 2, for the two custom states, are stored; others are ignored.
  if (index == 1 || index == 2) m_bCustomErrorValid[index - 1] = valid;
}

BOOL CSuperEdit::GetCustomErrorIsValid(int index, BOOL& valid) const {
  if (index != 1 && index != 2) return FALSE;
  valid = m_bCustomErrorValid[index - 1];
  return TRUE;
}

void CSuperEdit::SetAllValue(double def, double minValue, double maxValue) {
  m_dDefault = def;
  m_dMin = minValue;
  m_dMax = maxValue;
  // Reversed bounds are swapped and a default outside them becomes the minimum: (50, 10, 0) gives
  // min 0, max 10, default 0.
  if (m_dMin > m_dMax) std::swap(m_dMin, m_dMax);
  if (m_dDefault < m_dMin || m_dDefault > m_dMax) m_dDefault = m_dMin;
  if (!::IsWindow(m_hWnd)) return;
  CString text = Text();
  bool replace = false;
  // With a window, the text is replaced by the default when it is empty and empty is not allowed,
  // or when it lies outside the bounds widened by m_dPrecision.
  if (text.IsEmpty()) {
    replace = !m_bEmptyValid;
  } else {
    double v = wcstod(text, nullptr);
    replace = v > m_dMax + m_dPrecision || v < m_dMin - m_dPrecision;
  }
  if (replace) SetWindowValue(m_dDefault);
}

BOOL CSuperEdit::GetAllValue(double& def, double& minValue, double& maxValue) const {
  // With value checking off this fails and leaves the outputs untouched.
  if (!m_bValueCheck) return FALSE;
  def = m_dDefault;
  minValue = m_dMin;
  maxValue = m_dMax;
  return TRUE;
}

void CSuperEdit::SetTipText(LPCWSTR text) {
  m_strTipText = text ? text : L"";
  // Only null marks the tip as unset, but OnSetFocus also rebuilds an empty tip.
  m_bTipTextSet = text != nullptr;
}

// Several states share one brush, so recolouring one state recolours every state mapped to it;
// unknown states give nullptr.
CBrush* CSuperEdit::BrushOf(int state) {
  switch (state) {
    case vbEmptyRequired:
    case vbEmpty:
      return &m_brPlain;
    case vbValid:
      return &m_brValid;
    case vbInvalid:
    case vbBelowMin:
    case vbAboveMax:
      return &m_brError;
    case vbIncomplete:
    case vbTooShort:
    case vbTooLong:
    case vbOutOfType:
      return &m_brWarning;
    case vbCustom1:
      return &m_brCustom1;
    case vbCustom2:
      return &m_brCustom2;
  }
  return nullptr;
}

// The const overload reuses the lookup; callers only read through the pointer.
const CBrush* CSuperEdit::BrushOf(int state) const { return const_cast<CSuperEdit*>(this)->BrushOf(state); }

BOOL CSuperEdit::SetBrushColour(int state, COLORREF colour) {
  if (CBrush* b = BrushOf(state)) {
    // The same CBrush object is refilled, so pointers from BrushOf and comparisons in Validate
    // stay valid.
    b->DeleteObject();
    b->CreateSolidBrush(colour);
  }
  return FALSE;
}

COLORREF CSuperEdit::GetBrushColour(int state) const {
  const CBrush* b = BrushOf(state);
  // Unknown states report the window colour.
  if (!b) return ::GetSysColor(COLOR_WINDOW);
  LOGBRUSH lb{};
  if (b->GetLogBrush(&lb)) return lb.lbColor;
  // If the brush cannot be read back, the fixed brushes report their built-in colours.
  if (b == &m_brError) return kError;
  if (b == &m_brWarning) return kWarning;
  if (b == &m_brCustom1) return kCustom1;
  if (b == &m_brCustom2) return kCustom2;
  return ::GetSysColor(COLOR_WINDOW);
}

// ---- shortcuts ------------------------------------------------------------------------

void CSuperEdit::SetNumberInput(int charSet, double def, double minValue, double maxValue, BOOL emptyValid, BOOL tip,
                                LPCWSTR tipText) {
  // SetValidCharSet runs first because it resets m_bRangeCheck, which the next line forces on.
  SetValidCharSet(charSet);
  m_bDisableValidation = FALSE;
  m_bRangeCheck = m_bLengthCheck = m_bValueCheck = TRUE;
  m_bEmptyValid = emptyValid;
  // SetAllValue comes after m_bEmptyValid is set, because its replace test reads that flag.
  SetAllValue(def, minValue, maxValue);
  m_bTipEnabled = tip;
  SetTipText(tipText);
}

void CSuperEdit::SetInputFloat(double def, double minValue, double maxValue, BOOL emptyValid, BOOL tip,
                               LPCWSTR tipText) {
  SetNumberInput(vveFloat, def, minValue, maxValue, emptyValid, tip, tipText);
}

void CSuperEdit::SetInputSInt(int def, int minValue, int maxValue, BOOL emptyValid, BOOL tip, LPCWSTR tipText) {
  SetNumberInput(vveSigned, def, minValue, maxValue, emptyValid, tip, tipText);
}

void CSuperEdit::SetInputInt(int def, int minValue, int maxValue, BOOL emptyValid, BOOL tip, LPCWSTR tipText) {
  SetNumberInput(vveUnsigned, def, minValue, maxValue, emptyValid, tip, tipText);
}

void CSuperEdit::SetInputFloatSim(double def, BOOL emptyValid, BOOL tip, LPCWSTR tipText) {
  // The short forms use fixed bounds: float 0..1e30, signed -100000..100000, unsigned 0..100000.
  SetInputFloat(def, 0, 1e30, emptyValid, tip, tipText);
}
void CSuperEdit::SetInputSIntSim(int def, BOOL emptyValid, BOOL tip, LPCWSTR tipText) {
  SetInputSInt(def, -100000, 100000, emptyValid, tip, tipText);
}
void CSuperEdit::SetInputIntSim(int def, BOOL emptyValid, BOOL tip, LPCWSTR tipText) {
  SetInputInt(def, 0, 100000, emptyValid, tip, tipText);
}

// ---- validation ------------------------------------------------------------------------

BOOL CSuperEdit::IsValid() const { return m_bDisableValidation ? TRUE : m_bValid; }
// These getters report what the last Validate stored; with validation disabled they all report
// TRUE.
BOOL CSuperEdit::IsValidSyntax() const { return m_bDisableValidation ? TRUE : m_bValidSyntax; }
BOOL CSuperEdit::IsValidLength() const {
  // An empty-allowed control reports a valid length whatever its text.
  if (m_bDisableValidation || m_bEmptyValid || !m_bLengthCheck) return TRUE;
  return m_bValidLength;
}
BOOL CSuperEdit::IsValidValue() const { return (m_bDisableValidation || !m_bValueCheck) ? TRUE : m_bValidValue; }

CString CSuperEdit::Text() const {
  CString t;
  // Without a window the text is empty, so every check sees empty input.
  if (::IsWindow(m_hWnd)) GetWindowText(t);
  return t;
}

bool CSuperEdit::IsAllowed(wchar_t ch) const {
  unsigned code = static_cast<unsigned>(ch);
  // Codes above 255 are never in the table.
  return code <= 255 && m_bAllowedChars[code];
}

// With redraw and a window, the repaint reaches CtlColor, which runs Validate; otherwise Validate
// runs directly.
void CSuperEdit::DoValidation(BOOL redraw) {
  if (::IsWindow(m_hWnd) && redraw)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  else
    Validate();
}

// State machine over the text: 0 start, 1 mantissa digits (after an optional sign), 2 after the
// point, 3 after the exponent letter, 4 exponent digits. The brush follows the last character:
// "1.5e" ends incomplete, "-" incomplete, "1e+3" valid, and "1x" errors at once. Empty text keeps
// the plain brush and leaves m_nStateCode alone.
CBrush* CSuperEdit::CheckFloat(const CString& text) {
  CBrush* brush = &m_brPlain;
  int state = 0;
  auto valid = [&] {
    m_nStateCode = vbValid;
    brush = &m_brValid;
  };
  auto incomplete = [&] {
    m_nStateCode = vbIncomplete;
    brush = &m_brWarning;
  };
  auto error = [&] {
    m_nStateCode = vbInvalid;
    brush = &m_brError;
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    wchar_t c = text[i];
    bool digit = c >= L'0' && c <= L'9';
    bool sign = c == L'+' || c == L'-';
    bool exp = c == L'E' || c == L'e';
    bool blank = c == L' ' || c == L'\t';
    switch (state) {
      // Blanks are skipped only before the first other character; a blank anywhere later is an
      // error.
      case 0:
        if (digit)
          state = 1, valid();
        else if (c == L'.')
          state = 2, incomplete();
        else if (sign)
          state = 1, incomplete();
        else if (exp)
          state = 3, incomplete();
        else if (blank)
          continue;
        else
          return error(), brush;
        break;
      // A point after digits keeps the valid brush, so "12." counts as valid.
      case 1:
        if (digit)
          valid();
        else if (c == L'.')
          state = 2, brush = &m_brValid;
        else if (exp)
          state = 3, incomplete();
        else
          return error(), brush;
        break;
      case 2:
        if (digit)
          valid();
        else if (exp)
          state = 3, incomplete();
        else
          return error(), brush;
        break;
      case 3:
        if (digit)
          state = 4, valid();
        else if (sign)
          state = 4, incomplete();
        else
          return error(), brush;
        break;
      case 4:
        if (digit)
          valid();
        else
          return error(), brush;
        break;
    }
  }
  return brush;
}

CBrush* CSuperEdit::CustomValidation(const CString& text) {
  CWnd* parent = GetParent();
  DWORD_PTR answer = 0;
  // The NMHDR code carries the current state code and lParam the text. The call waits at most one
  // millisecond, and no parent or no answer gives the plain brush with m_bParentAnswered FALSE.
  NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(m_nStateCode)};
  if (!parent || !::SendMessageTimeoutW(parent->m_hWnd, WM_SUPEREDIT_VALIDATE, reinterpret_cast<WPARAM>(&nm),
                                        reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)), SMTO_BLOCK, 1, &answer)) {
    m_nStateCode = vbEmptyRequired;
    m_bParentAnswered = FALSE;
    return &m_brPlain;
  }
  m_bParentAnswered = TRUE;
  // The parent's return value becomes the state code.
  m_nStateCode = static_cast<int>(answer);
  // The parent may answer any state but the ones of the limits and of a required text;
  // those and unknown answers show plain.
  bool parentState = m_nStateCode != vbEmptyRequired && m_nStateCode != vbBelowMin && m_nStateCode != vbAboveMax;
  if (CBrush* brush = parentState ? BrushOf(m_nStateCode) : nullptr) return brush;
  // An answer of vbEmptyRequired counts as no answer.
  if (m_nStateCode == vbEmptyRequired) m_bParentAnswered = FALSE;
  m_nStateCode = vbEmptyRequired;
  return &m_brPlain;
}

CBrush* CSuperEdit::Validate() {
  CString text = Text();
  CBrush* brush;
  // The parent validates only when custom validation is on and validation is not disabled.
  bool parentForm = m_bCustomValidation && !m_bDisableValidation;
  // The float set uses CheckFloat unless custom validation is set.
  if (m_nValidSet == vveFloat && !m_bCustomValidation) {
    brush = CheckFloat(text);
  } else {
    brush = &m_brValid;
    if (parentForm) {
      brush = CustomValidation(text);
    } else if (!m_bAllowAll) {
      for (int i = 0; i < text.GetLength(); ++i)
        if (!IsAllowed(text[i])) {
          m_nStateCode = vbInvalid;
          brush = &m_brError;
          break;
        }
      // For the signed set a sign may appear only first and no inner spaces are allowed: "+12"
      // passes, "1-2" and "- 5" are errors, a lone "-" is incomplete.
      if (m_nValidSet == vveSigned) {
        CString t = text;
        t.Trim();
        if (!t.IsEmpty()) {
          bool signed_ = t[0] == L'+' || t[0] == L'-';
          CString rest = t.Mid(1);
          if (rest.FindOneOf(L"+- ") >= 0) {
            m_nStateCode = vbInvalid;
            brush = &m_brError;
          } else if (signed_ && rest.IsEmpty()) {
            m_nStateCode = vbIncomplete;
            brush = &m_brWarning;
          }
        }
      }
    }
  }
  // Text with good syntax that overflows its type becomes an out-of-type warning, such as a hex
  // text with nine significant digits.
  if (m_bRangeCheck && brush == &m_brValid && CheckRange(m_nValidSet, text) != 0) {
    m_nStateCode = vbOutOfType;
    brush = &m_brWarning;
  }
  int len = CheckLen(text);
  int out = CheckValueOutRange();
  bool syntaxOk = brush == &m_brValid;
  // A parent answer of custom state 1 or 2 that SetCustomErrorIsValid marked valid counts as good
  // syntax and keeps its own state and brush.
  bool kept =
      parentForm && m_bParentAnswered &&
      ((m_nStateCode == vbCustom1 && m_bCustomErrorValid[0]) || (m_nStateCode == vbCustom2 && m_bCustomErrorValid[1]));
  if (kept) syntaxOk = true;
  bool lengthOk = len == 0;
  if (text.IsEmpty() && m_bEmptyValid) syntaxOk = lengthOk = true;
  // Only when m_bCustomValidation holds exactly 1 does a missing parent answer count as good
  // syntax.
  if (parentForm && m_bCustomValidation == 1 && !m_bParentAnswered) syntaxOk = true;
  // Good syntax then resolves by length to valid, too long or too short.
  if (syntaxOk && !kept) {
    if (len != 0) {
      m_nStateCode = len == 1 ? vbTooLong : vbTooShort;
      brush = &m_brWarning;
    } else {
      m_nStateCode = vbValid;
      brush = &m_brValid;
    }
  }
  // With length checking on, a length failure overrides any syntax state.
  if (len != 0 && m_bLengthCheck) {
    m_nStateCode = len == 1 ? vbTooLong : vbTooShort;
    brush = &m_brWarning;
  }
  // The two empty cases run after the text states, and the second wins when both hold: min length
  // 2 with empty allowed ends as vbEmptyRequired.
  if (text.IsEmpty() && (m_nTextMinLen == 0 || m_bEmptyValid)) {
    m_nStateCode = vbEmpty;
    brush = &m_brPlain;
  }
  if (text.IsEmpty() && (m_nTextMinLen > 0 || !m_bEmptyValid)) {
    m_nStateCode = vbEmptyRequired;
    brush = &m_brError;
    lengthOk = false;
  }
  // A value failure overrides everything: empty text that is not allowed, with value checking on,
  // ends as vbBelowMin because CheckValueOutRange reports -1.
  if (m_bValueCheck && out != 0) {
    m_nStateCode = out == -1 ? vbBelowMin : vbAboveMax;
    brush = &m_brError;
  }
  m_bValidSyntax = syntaxOk;
  m_bValidLength = lengthOk;
  // m_bValidValue was refreshed by CheckValueOutRange above.
  BOOL valid = m_bValidLength && m_bValidSyntax && m_bValidValue;
  // The parent hears only of changes in overall validity.
  if (valid != m_bValid) {
    m_bValid = valid;
    ValidationChanged(valid);
  }
  return brush;
}

int CSuperEdit::CheckLen(const CString& text) const {
  // Returns -1 when too short, 1 when too long, and 0 when fine or unchecked.
  if (!m_bLengthCheck || m_bDisableValidation) return 0;
  if (text.GetLength() < m_nTextMinLen) return -1;
  if (text.GetLength() > m_nTextMaxLen) return 1;
  return 0;
}

int CSuperEdit::CheckLen() const { return CheckLen(Text()); }

int CSuperEdit::CheckRange(int set, LPCWSTR text) {
  if (!text) text = L"";
  switch (set) {
    case vveHexadecimal:
      // Leading zeros and spaces are ignored; nine or more hex digits exceed 32 bits, and hex
      // never reports -1.
      return StripLeading(text, L"0 ").GetLength() >= 9 ? 1 : 0;
    case vveOctal: {
      CString s = StripLeading(text, L"0");
      // Digit strings of equal length compare like numbers, so an 11-digit text is checked against
      // the limit string.
      if (s.GetLength() > 11 || (s.GetLength() == 11 && s.Compare(L"37777777777") > 0)) return 1;
      return 0;
    }
    case vveBinary:
      // More than 32 significant binary digits overflow.
      return StripLeading(text, L"0 ").GetLength() > 32 ? 1 : 0;
    case vveFloat: {
      CString s = StripLeading(text, L"0 ");
      wchar_t* end = nullptr;
      double v = wcstod(s, &end);
      CString rest(end ? end : L"");
      rest.MakeUpper();
      // Infinity, NaN, or INF left after the parsed part report 1. A zero result from text holding
      // a non-zero digit reports -1, as for "1e-400".
      if (rest.Find(L"INF") >= 0) return 1;
      if (std::isnan(v) || std::isinf(v)) return 1;
      if (v != 0) return 0;
      return s.FindOneOf(L"123456789") >= 0 ? -1 : 0;
    }
    default: {
      CString s = StripLeading(text, L"0-+ ");
      // More than 11 significant sign and digit characters overflow outright. Otherwise the
      // _wtoi64 value is held to 32-bit unsigned or signed limits: "4294967296" in the unsigned
      // set gives 1, and "-5" gives -1.
      if (s.SpanIncluding(L"-+0123456789").GetLength() > 11) return 1;
      long long v = _wtoi64(text);
      if (set == vveUnsigned) {
        if (v < 0) return -1;
        if (v > 4294967295LL) return 1;
        return 0;
      }
      if (v < -2147483648LL) return -1;
      if (v > 2147483647LL) return 1;
      return 0;
    }
  }
}

// NaN and infinity always report 1; any other float is in range.
int CSuperEdit::CheckRange(int set, double v) {
  if (std::isnan(v) || std::isinf(v)) return 1;
  switch (set) {
    case vveUnsigned:
    case vveHexadecimal:
    case vveOctal:
    case vveBinary:
      if (v < 0) return -1;
      if (v > 4294967295.0) return 1;
      return 0;
    case vveFloat:
      return 0;
  }
  if (v < -2147483648.0) return -1;
  if (v > 2147483647.0) return 1;
  return 0;
}

int CSuperEdit::CheckRange() const { return CheckRange(m_nValidSet, static_cast<LPCWSTR>(Text())); }

int CSuperEdit::CheckValueOutRange() {
  CString text = Text();
  if (text.IsEmpty()) {
    // Empty text passes the value check only when empty is allowed, else it reports -1.
    m_bValidValue = m_bEmptyValid;
    return m_bEmptyValid ? 0 : -1;
  }
  double v = 0;
  GetWindowValue(v);
  int r = CheckValueOutRange(v);
  m_bValidValue = r == 0;
  return r;
}

int CSuperEdit::CheckValueOutRange(double v) const {
  // Returns 2 above the maximum and -1 below the minimum, each with m_dPrecision of slack: with
  // max 10 and precision 0.5, 10.4 passes and 10.6 gives 2.
  if (!m_bValueCheck || m_bDisableValidation || m_nValidSet <= 3 || m_nValidSet >= 10) return 0;
  if (v > m_dMax + m_dPrecision) return 2;
  if (v < m_dMin - m_dPrecision) return -1;
  return 0;
}

// ---- numbers ---------------------------------------------------------------------------

BOOL CSuperEdit::GetWindowValue(unsigned long& value) const {
  CString text = Text();
  int set = m_nValidSet;
  int range;
  if (set == vveUnsigned || set == vveHexadecimal || set == vveOctal || set == vveBinary) {
    // Unsigned-type sets parse in their own base; other integer sets parse decimal and are
    // range-checked as unsigned.
    value = static_cast<unsigned long>(wcstoull(text, nullptr, BaseOf(set)));
    range = CheckRange(set, static_cast<LPCWSTR>(text));
  } else if (set == vveFloat) {
    double d = 0;
    BOOL ok = GetWindowValue(d);
    // A float text is truncated toward zero through long long; values above 4294967295 fail.
    value = static_cast<unsigned long>(static_cast<long long>(d));
    if (d > 4294967295.0) return FALSE;
    return ok;
  } else {
    value = static_cast<unsigned long>(wcstoull(text, nullptr, 10));
    range = CheckRange(vveUnsigned, static_cast<LPCWSTR>(text));
  }
  // A range failure counts only with range checking on; otherwise the result is the syntax flag
  // from the last Validate.
  if (range != 0 && m_bRangeCheck) return FALSE;
  return m_bValidSyntax || m_bDisableValidation;
}

BOOL CSuperEdit::GetWindowValue(long& value) const {
  CString text = Text();
  int set = m_nValidSet;
  int range;
  if (set == vveUnsigned || set == vveHexadecimal || set == vveOctal || set == vveBinary) {
    value = static_cast<long>(wcstoull(text, nullptr, BaseOf(set)));
    range = CheckRange(set, static_cast<LPCWSTR>(text));
  } else if (set == vveFloat) {
    double d = 0;
    BOOL ok = GetWindowValue(d);
    value = static_cast<long>(static_cast<long long>(d));
    if (d < -2147483648.0 || d > 2147483647.0) return FALSE;
    return ok;
  } else {
    value = static_cast<long>(wcstoll(text, nullptr, 10));
    range = CheckRange(vveSigned, static_cast<LPCWSTR>(text));
  }
  if (range != 0 && m_bRangeCheck) return FALSE;
  return m_bValidSyntax || m_bDisableValidation;
}

BOOL CSuperEdit::GetWindowValue(double& value) const {
  int set = m_nValidSet;
  // Integer sets go through the integer getters so each base and range rule applies.
  if (set == vveUnsigned || set == vveHexadecimal || set == vveOctal || set == vveBinary) {
    unsigned long u = 0;
    BOOL ok = GetWindowValue(u);
    value = static_cast<double>(u);
    return ok;
  }
  if (set == vveFloat) {
    CString text = Text();
    value = wcstod(text, nullptr);
    if (CheckRange(vveFloat, static_cast<LPCWSTR>(text)) != 0 && m_bRangeCheck) return FALSE;
    return m_bValidSyntax || m_bDisableValidation;
  }
  long l = 0;
  BOOL ok = GetWindowValue(l);
  value = static_cast<double>(l);
  return ok;
}

double CSuperEdit::GetWindowValue() const {
  double v = 0;
  // A failed conversion gives 0.
  return GetWindowValue(v) ? v : 0;
}

BOOL CSuperEdit::SetText(const CString& text) {
  SetWindowText(text);
  // Returns m_bValidSyntax as Validate last left it. Setting the text raises EN_CHANGE, and
  // OnChange's immediate redraw runs Validate through CtlColor.
  return m_bValidSyntax;
}

BOOL CSuperEdit::SetWindowValue(unsigned long value) {
  CString s;
  switch (m_nValidSet) {
    case vveUnsigned:
      s.Format(L"%lu", value);
      break;
    case vveHexadecimal:
      s.Format(L"%lx", value);
      break;
    case vveOctal:
      s.Format(L"%lo", value);
      break;
    case vveBinary:
      s = CString(Binary(value));
      break;
    case vveSigned:
      // The value is reinterpreted as long; on Windows, where long is 32 bits, 4294967295 prints
      // as -1.
      s.Format(L"%ld", static_cast<long>(value));
      break;
    case vveFloat:
      return SetWindowValue(static_cast<double>(value));
    default:
      s.Format(L"%lu", value);
      break;
  }
  return SetText(s);
}

BOOL CSuperEdit::SetWindowValue(long value) {
  CString s;
  switch (m_nValidSet) {
    case vveUnsigned:
      s.Format(L"%lu", static_cast<unsigned long>(value));
      break;
    case vveSigned:
      s.Format(L"%ld", value);
      break;
    case vveHexadecimal:
      // A negative value prints as its unsigned pattern: -1 gives "ffffffff".
      s.Format(L"%lx", value);
      break;
    case vveOctal:
      s.Format(L"%lo", value);
      break;
    case vveBinary:
      s = CString(Binary(static_cast<unsigned long>(value)));
      break;
    case vveFloat:
      return SetWindowValue(static_cast<double>(value));
    default:
      s.Format(L"%ld", value);
      break;
  }
  return SetText(s);
}

BOOL CSuperEdit::SetWindowValue(double value) {
  CString s;
  bool inRange = true;
  int set = m_nValidSet;
  if (set == vveUnsigned || set == vveHexadecimal || set == vveOctal) {
    // The double is truncated toward zero through long long before printing: 3.9 gives "3", and
    // 255.0 in the hex set gives "ff".
    unsigned v = static_cast<unsigned>(static_cast<long long>(value));
    s.Format(set == vveUnsigned ? L"%u" : set == vveHexadecimal ? L"%x" : L"%o", v);
    SetText(s);
    inRange = CheckRange(set, static_cast<LPCWSTR>(s)) == 0;
  } else if (set == vveBinary) {
    s = CString(Binary(static_cast<unsigned long long>(static_cast<long long>(value))));
    SetText(s);
    inRange = CheckRange(set, static_cast<LPCWSTR>(s)) == 0;
  } else if (set == vveFloat) {
    // %0.8g keeps eight significant digits: 1.0/3 gives "0.33333333" and 1e30 gives "1e+30".
    s.Format(L"%0.8g", value);
    // Exceptions from SetText are shown in a message box and not passed on.
    try {
      SetText(s);
    } catch (const std::exception& e) {
      CString msg;
      std::string what = e.what();
      if (what.size() > 510) what.resize(510);
      msg.Format(L"SetWindowText函数错误，错误原因：%s", static_cast<LPCWSTR>(CString(what.c_str())));
      ::MessageBoxW(m_hWnd, msg, nullptr, MB_OK);
    } catch (...) {
      ::MessageBoxW(m_hWnd, L"调用SetWindowText函数时出现未知错误！", nullptr, MB_OK);
    }
    // For floats the range is checked on the number itself, not on the printed text.
    inRange = CheckRange(vveFloat, value) == 0;
  } else {
    s.Format(L"%d", static_cast<int>(static_cast<long long>(value)));
    SetText(s);
    inRange = CheckRange(vveSigned, value) == 0;
  }
  // The result joins the cached syntax flag with the range of the value written.
  return m_bValidSyntax && inRange;
}

// ---- messages ---------------------------------------------------------------------------

void CSuperEdit::ValidationChanged(BOOL valid) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // The NMHDR code carries the new state code and lParam the validity; the call waits at most one
  // millisecond.
  NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(m_nStateCode)};
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(parent->m_hWnd, WM_SUPEREDIT_VALIDCHANGED, reinterpret_cast<WPARAM>(&nm), valid, SMTO_BLOCK, 1,
                        &ignored);
}

void CSuperEdit::SelectAll() {
  if (!::IsWindow(m_hWnd)) return;
  SetFocus();
  // Selecting from 0 to -1 selects the whole text.
  SetSel(0, -1);
}

void CSuperEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Characters outside the 8-bit range belong to no set: only "every
  // character" lets them through, so Chinese text never passes as digits.
  bool pass = m_bDisableValidation || m_bAllowAll || m_bAllCharEntry || ch < 32 || (ch <= 255 && m_bAllowedChars[ch]);
  if (pass) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  ::MessageBeep(0xFFFFFFFF);
}

void CSuperEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) { CEdit::OnKeyDown(ch, repeat, flags); }

BOOL CSuperEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // Each of these command ids is forwarded as the matching edit message, and the base handler
    // still runs afterwards.
    case 32773:
      SendMessage(EM_UNDO);
      break;
    case 32774:
      SendMessage(WM_CUT);
      break;
    case 32775:
      SendMessage(WM_COPY);
      break;
    case 32776:
      SendMessage(WM_PASTE);
      break;
    case 32777:
      SendMessage(WM_CLEAR);
      break;
    case 32778:
      SelectAll();
      break;
  }
  return CEdit::OnCommand(wParam, lParam);
}

BOOL CSuperEdit::PreTranslateMessage(MSG* msg) {
  // Mouse messages are relayed so the tooltip can time when it shows and hides.
  if (m_bTipEnabled && ::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.RelayEvent(msg);
  return CEdit::PreTranslateMessage(msg);
}

void CSuperEdit::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  if (!::IsWindow(m_ToolTip.m_hWnd)) return;
  // With no tip text of its own and value checking on, the tip is rebuilt from the current bounds
  // and default. The old tool is removed so it is added again below with the new text.
  if ((!m_bTipTextSet || m_strTipText.IsEmpty()) && m_bTipEnabled && m_bValueCheck) {
    m_strTipText.Format(L"最小值:%g\n最大值:%g\n默认值:%g", m_dMin, m_dMax, m_dDefault);
    m_ToolTip.DelTool(this, 1);
  }
  // Tool 1 is added once, covering the client area; an existing tool is kept.
  if (m_ToolTip.GetToolCount() == 0) {
    CRect rc;
    GetClientRect(&rc);
    if (!m_ToolTip.AddTool(this, m_strTipText, &rc, 1)) ::MessageBoxW(m_hWnd, L"Create ToolTip Error!", nullptr, MB_OK);
  }
  m_ToolTip.Activate(TRUE);
  m_ToolTip.Update();
}

void CSuperEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  // On losing focus, an invalid value-checked entry is reset to the default.
  if (m_bValueCheck && !IsValid()) SetWindowValue(m_dDefault);
}

void CSuperEdit::OnMouseMove(UINT flags, CPoint point) {
  if (::IsWindow(m_ToolTip.m_hWnd)) m_ToolTip.Update();
  CEdit::OnMouseMove(flags, point);
}

HBRUSH CSuperEdit::CtlColor(CDC* dc, UINT) {
  // Returning null keeps the default colours and skips validation while disabled, read-only or
  // with validation off.
  if (m_bDisableValidation || !IsWindowEnabled() || (GetStyle() & ES_READONLY)) return nullptr;
  CBrush* brush = Validate();
  LOGBRUSH lb{};
  // The text background is set to the brush colour so it matches the fill.
  brush->GetLogBrush(&lb);
  dc->SetBkColor(lb.lbColor);
  return static_cast<HBRUSH>(brush->m_hObject);
}

BOOL CSuperEdit::OnReflectedCommand(UINT code, LRESULT*) {
  if (code == EN_CHANGE) OnChange();
  return FALSE;  // the parent hears of the change as well
}

void CSuperEdit::OnChange() {
  // The immediate redraw makes validation and colour follow every edit.
  if (::IsWindow(m_hWnd)) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
