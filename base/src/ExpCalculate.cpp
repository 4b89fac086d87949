/*
 * Evaluates an uppercased arithmetic expression whose names are replaced by values from a shared
 * name-to-value map. The parser recognises names through ValidParameter, which consults a keyword
 * set shared by every instance; SetVarValue adds to that set and SetKeyWord replaces it. Calculate
 * first substitutes the names the parser lists, then parses with CExpression. On failure it
 * substitutes every map entry by plain text search and parses again. Separate helpers simplify
 * expression texts by removing zero terms and redundant signs and brackets.
 */
#include "ExpCalculate.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "Expression.h"
#include "StringUtils.h"

// Shared by all instances and ordered case-insensitively through CStrCmp.
std::set<CStrCmp, CStrCmp> CExpCalculate::m_setKeyWord;

namespace {
// Values beyond this print no longer within a substituted number.
const double kMaxSubstitutedValue = 2147483647.0;
// Calculate's err for a value the text cannot hold or a result that is no number.
const int kErrBadValue = 1;
// Calculate's err when parsing stopped at the very first character.
const int kErrAtStart = -1;

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
// The backslash counts as an operator too.
bool IsOperator(wchar_t c) { return c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'\\'; }

void UpperAscii(std::wstring& text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
}

// The fewest decimals, at most three, that give the value within half a unit of
// the third decimal.
std::wstring ValueText(double x) {
  wchar_t buffer[64] = {};
  StringUtils::Double2String(x, 3, buffer);
  return buffer;
}

// Puts the value in place of every whole-word occurrence of the name. Returns the
// number of occurrences replaced; an occurrence with a value the text cannot hold
// is reported through outOfRange and left in place.
int Substitute(std::wstring& text, const wchar_t* name, double value, bool& outOfRange) {
  const std::wstring key(name);
  // A name only counts when no letter, digit or '_' follows it and no letter or '_' precedes it. A
  // digit before the name is allowed, and a '*' is inserted between them, so "2A" becomes "2*"
  // followed by the value text.
  if (key.empty()) return 0;
  // A value that does not fit stops the scan at its first whole-word occurrence. Occurrences
  // already replaced stay replaced.
  const bool fits = std::isfinite(value) && std::fabs(value) <= kMaxSubstitutedValue;
  const std::wstring valueText = fits ? ValueText(value) : std::wstring();
  int replaced = 0;
  size_t from = 0;
  for (int search = 0; search < 500; ++search) {
    size_t pos = text.find(key, from);
    if (pos == std::wstring::npos) break;
    size_t end = pos + key.size();
    wchar_t after = end < text.size() ? text[end] : L'\0';
    wchar_t before = pos > 0 ? text[pos - 1] : L'\0';
    if (IsAsciiLetter(after) || IsAsciiDigit(after) || after == L'_' || IsAsciiLetter(before) || before == L'_') {
      from = pos + 1;
      continue;
    }
    if (!fits) {
      outOfRange = true;
      return replaced;
    }
    std::wstring insert = IsAsciiDigit(before) ? L"*" + valueText : valueText;
    text.replace(pos, key.size(), insert);
    // Searching resumes after the inserted text, so digits in the value are never matched again.
    from = pos + insert.size();
    ++replaced;
  }
  return replaced;
}

// Cuts a text at a one-character separator, keeping empty inner pieces.
std::vector<std::wstring> Cut(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(separator, start);
    if (pos == std::wstring::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  // Only one trailing empty piece is dropped: "A,,B," gives "A", "" and "B", while ",A" gives ""
  // and "A".
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  return pieces;
}
}  // namespace

// ---- CStrCmp ---------------------------------------------------------------

CStrCmp::CStrCmp() { std::wmemset(m_szText, 0, kMaxChars + 1); }

CStrCmp::CStrCmp(const wchar_t* text) : CStrCmp() {
  // The text is cut to kMaxChars and always terminated.
  if (text) std::wcsncpy(m_szText, text, kMaxChars);
  m_szText[kMaxChars] = 0;
}

// Names that differ only in case are the same key.
bool CStrCmp::operator()(const CStrCmp& a, const CStrCmp& b) const { return _wcsicmp(a.m_szText, b.m_szText) < 0; }

// ---- CExpCalculate -----------------------------------------------------------

CExpCalculate::CExpCalculate() : m_pMapVarValue(std::make_shared<ValueMap>()), m_bTooLong(false) {}

CExpCalculate::CExpCalculate(const CString& text) : CExpCalculate() { SetExpr(text); }

CExpCalculate::~CExpCalculate() = default;

void CExpCalculate::SetExpr(const CString& text) {
  // Keeps at most kMaxExprChars-1 characters and remembers whether the text was longer, for
  // IsValid.
  m_bTooLong = text.GetLength() > kMaxExprChars;
  m_szExpr = text.Left(kMaxExprChars - 1);
  m_szExpr.MakeUpper();
  // Calculate substitutes into this copy in place, so it stays substituted until the next SetExpr.
  m_szCalcedExpr = m_szExpr.str();
}

CString CExpCalculate::GetExpr() const { return m_szExpr; }

CString CExpCalculate::GetCalcedExpr() const { return CString(m_szCalcedExpr); }

int CExpCalculate::SetVarValue(const CString& name, const double& value, bool keepExisting) {
  std::wstring upper = name.str();
  // Only ASCII letters are uppercased. Every name set here also joins the shared keyword set,
  // whether or not its value was kept.
  UpperAscii(upper);
  CStrCmp key(upper.c_str());
  auto it = m_pMapVarValue->find(key);
  if (!(keepExisting && it != m_pMapVarValue->end())) (*m_pMapVarValue)[key] = value;
  m_setKeyWord.insert(key);
  return 1;
}

int CExpCalculate::SetVarValue(const CString& list) {
  // The map is cleared even for an empty list. The list looks like "A:1;B:2.5"; pieces without
  // exactly one ':' are skipped, and a non-numeric value reads as 0.
  m_pMapVarValue->clear();
  if (list.IsEmpty()) return 0;
  CStringArray pieces;
  StringUtils::DivideString(list, L";", pieces);
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    CStringArray parts;
    if (StringUtils::DivideString(pieces[i], L":", parts) == 2) SetVarValue(parts[0], _wtof(parts[1]), false);
  }
  // Names equal except for case count once.
  return int(m_pMapVarValue->size());
}

int CExpCalculate::SetVarValue(const std::map<CString, double>& values) {
  m_pMapVarValue->clear();
  for (const auto& entry : values) SetVarValue(entry.first, entry.second, false);
  // Returns the number of entries given, which can exceed the map size when names differ only by
  // case.
  return int(values.size());
}

void CExpCalculate::ClearAllValue() { m_pMapVarValue->clear(); }

int CExpCalculate::SetKeyWord(const CStringArray& names) {
  // The set is shared, so this replaces the keywords for every instance.
  m_setKeyWord.clear();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    std::wstring upper = names[i].str();
    UpperAscii(upper);
    m_setKeyWord.insert(CStrCmp(upper.c_str()));
  }
  return int(m_setKeyWord.size());
}

void CExpCalculate::ClearStaticKeyWord() const { m_setKeyWord.clear(); }

int CExpCalculate::ValidParameter(const wchar_t* name) { return m_setKeyWord.count(CStrCmp(name)) ? 1 : 0; }

CString CExpCalculate::GetSplitKeyWord(const wchar_t* text) const {
  CExpression parser;
  parser.m_pfnIsVariable = &CExpCalculate::ValidParameter;
  // A text that does not parse gives no names. Repeated names are kept.
  if (parser.SetText(text) != -1) return CString();
  // The parser lists ",A,B,A"; the result is "A,B,A,".
  CString names;
  for (const std::wstring& name : Cut(parser.m_szVarNames, L',')) {
    if (name.empty()) continue;
    names += name.c_str();
    names += L',';
  }
  return names;
}

int CExpCalculate::SplitExprVars(const wchar_t* text, CStringArray& names) const {
  names.RemoveAll();
  // The trailing ',' of the name list yields no empty entry.
  for (const std::wstring& name : Cut(GetSplitKeyWord(text).str(), L',')) names.Add(CString(name));
  return int(names.GetSize());
}

int CExpCalculate::SplitExprVars(const wchar_t* text, std::vector<CStrCmp>& names) const {
  names.clear();
  for (const std::wstring& name : Cut(GetSplitKeyWord(text).str(), L',')) names.emplace_back(name.c_str());
  return int(names.size());
}

int CExpCalculate::SplitExprVars(CStringArray& names) const { return SplitExprVars(m_szExpr.GetString(), names); }

bool CExpCalculate::ValidExp(CString& message) {
  CString buffer;
  IsValid(buffer);
  message = buffer;
  return message.IsEmpty();
}

bool CExpCalculate::IsValid(CString& message) {
  if (m_bTooLong) {
    message.Format(L"字符太长,最长只能处理%d个字符的表达式!", int(kMaxExprChars));
    return false;
  }
  CExpression parser;
  parser.m_pfnIsVariable = &CExpCalculate::ValidParameter;
  // Only a parse position or the two evaluation codes below fail here. CalcExpr treats every
  // nonzero code as an error.
  int pos = parser.SetText(m_szExpr.GetString());
  if (pos != -1) {
    message.Format(L"错误位置: %d", pos);
    return false;
  }
  double value = 0;
  int code = parser.Evaluate(value);
  if (code == CExpression::errDivideByZero) {
    message = L"除数为零";
    return false;
  }
  if (code == CExpression::errBadArguments) {
    message = L"表达式非法";
    return false;
  }
  return true;
}

double CExpCalculate::CalcExpr(const wchar_t* text, int& err) const {
  err = 0;
  CExpression parser;
  parser.m_pfnIsVariable = &CExpCalculate::ValidParameter;
  int pos = parser.SetText(text);
  if (pos != -1) {
    // err is the parse position, or -1 when parsing failed at position 0, and the result is 0.
    err = pos > 0 ? pos : kErrAtStart;
    return 0.0;
  }
  double value = 0.0;
  // Every evaluation error counts: a division by zero, a bad argument list, a
  // value outside a function's domain or a missing operand is no good value.
  if (parser.Evaluate(value) != CExpression::errNone) err = kErrBadValue;
  if (!std::isfinite(value)) {
    err = kErrBadValue;
    value = 0.0;
  }
  return value;
}

bool CExpCalculate::ReplExprWithVal(std::wstring& text) const {
  bool outOfRange = false;
  try {
    std::vector<CStrCmp> names;
    SplitExprVars(text.c_str(), names);
    for (const CStrCmp& name : names) {
      auto it = m_pMapVarValue->find(name);
      // A name without a value is replaced by 0.
      Substitute(text, name.c_str(), it != m_pMapVarValue->end() ? it->second : 0.0, outOfRange);
      if (outOfRange) break;
    }
  } catch (...) {
  }
  return !outOfRange;
}

bool CExpCalculate::ReplExprWithVal2(std::wstring& text) const {
  bool outOfRange = false;
  try {
    // Every map entry is searched, including names the parser did not report.
    for (const auto& entry : *m_pMapVarValue) {
      Substitute(text, entry.first.c_str(), entry.second, outOfRange);
      if (outOfRange) break;
    }
  } catch (...) {
  }
  return !outOfRange;
}

double CExpCalculate::Evaluate(std::wstring& text, int& err) const {
  if (!ReplExprWithVal(text)) {
    err = kErrBadValue;
    return 0.0;
  }
  // Both passes edit the caller's text in place; the second pass runs on the text the first one
  // left.
  double value = CalcExpr(text.c_str(), err);
  if (err == 0) return value;
  // Names the parser cannot read (Chinese names) are found by plain text search.
  if (!ReplExprWithVal2(text)) {
    err = kErrBadValue;
    return 0.0;
  }
  value = CalcExpr(text.c_str(), err);
  return err == 0 ? value : 0.0;
}

double CExpCalculate::Calculate(int& err) { return Evaluate(m_szCalcedExpr, err); }

double CExpCalculate::Calculate() {
  int err = 0;
  // The error code is discarded.
  return Calculate(err);
}

bool CExpCalculate::PrepareParamsValue(CString& list) const {
  if (list.IsEmpty()) return false;
  CStringArray pieces;
  StringUtils::DivideString(list, L";", pieces);
  list.Empty();
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    CStringArray parts;
    if (StringUtils::DivideString(pieces[i], L":", parts) != 2) continue;
    // Each value is an expression evaluated against the current map. The results are not fed back
    // into the map, so a later piece cannot use an earlier result. For example, "A:1+2;B" becomes
    // "A:3", and an evaluation error writes 0.
    std::wstring expr = parts[1].Left(kMaxExprChars - 1).str();
    UpperAscii(expr);
    int err = 0;
    double value = Evaluate(expr, err);
    list.AppendFormat(L"%s:%g;", parts[0].GetString(), value);
  }
  // Returns false only for an empty list.
  list.TrimRight(L';');
  return true;
}

bool CExpCalculate::OptimizeExpr(CString& text) const {
  std::wstring s = text.str();
  const size_t startLength = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'0') continue;
    wchar_t c = i == 0 ? L'0' : s[i - 1];
    size_t j = i + 1;
    while (j < s.size() && (s[j] == L'0' || s[j] == L'.')) ++j;
    // A zero that belongs to a number (10, 0.5) or to a name (A0) stays.
    if ((j < s.size() && IsAsciiDigit(s[j])) || IsAsciiLetter(c) || (i > 0 && (IsAsciiDigit(c) || c == L'.'))) continue;
    // A zero followed by "*number" is dropped together with it: "A+0*5+B" loses "+0*5" and becomes
    // "A+B".
    if (j < s.size() && s[j] == L'*') {
      ++j;
      while (j < s.size() && (IsAsciiDigit(s[j]) || s[j] == L'.')) ++j;
    }
    // The operator before the zero goes too, so no dangling sign is left.
    if (i == 0 || !IsOperator(c))
      s.erase(i, j - i);
    else
      s.erase(i - 1, j - i + 1);
  }
  // A text that was all zero terms becomes "0".
  if (s.empty() && startLength > 0) s = L"0";
  text = s;
  MoveConnSymbol(text);
  return true;
}

bool CExpCalculate::MoveConnSymbol(CString& text) const {
  std::wstring s = text.str();
  auto inSet = [](wchar_t c) { return c == L'\0' || IsOperator(c) || c == L'(' || c == L')'; };
  // Each pass either shortens the text or ends the loop; the bound only guards
  // against a pass that lengthens and shortens forever.
  for (int pass = 0; pass < 100000; ++pass) {
    const size_t before = s.size();
    // Edits happen during the scan, so the index can skip a character after an erase; a pass that
    // changed the length triggers another pass.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      wchar_t cur = s[i], next = s[i + 1], prev = i == 0 ? L'\0' : s[i - 1];
      // For example, "A+-B" becomes "A-B", "A*(+B)" becomes "A*(B)" and "()" disappears. "(-" is
      // kept.
      if (cur == L'+' && inSet(next) && next != L'(') {
        s.erase(i, 1);
      } else if (cur == L'+' && inSet(prev) && prev != L')') {
        if (i == 0)
          s.insert(s.begin(), s[0]);
        else
          s.erase(i - 1, 1);
      } else if (cur == L'(' && next == L')') {
        s.erase(i, 2);
      } else if (cur == L'(' && inSet(next) && next != L'(' && next != L'-') {
        s.erase(i + 1, 1);
      }
    }
    if (s.size() == before) break;
  }
  text = s;
  return true;
}

bool CExpCalculate::OptimizeNumExpr(wchar_t* text) const {
  if (!text) return true;
  std::wstring s(text);
  const size_t startLength = s.size();
  int k = 0;
  while (k < int(s.size())) {
    if (s[k] != L'0') {
      ++k;
      continue;
    }
    // Walks back over zeros, dots and '*' to the character that starts the term. A zero term is
    // removed only when that character is a letter or an operator.
    int i = k - 1;
    while (i >= 0 && (s[i] == L'0' || s[i] == L'.' || s[i] == L'*')) --i;
    wchar_t c;
    if (i > 0) {
      c = s[i];
    } else {
      c = L'0';
      i = k;
    }
    if (!IsAsciiLetter(c) && !IsOperator(c)) {
      ++k;
      continue;
    }
    const int last = int(s.size()) - 1;
    int a = k + 1;
    while (a < int(s.size()) && (s[a] == L'0' || s[a] == L'.')) ++a;
    // Only a zero term that ends the text or an operand is dropped; a zero that
    // starts a number (0.5) stays.
    if (a < int(s.size()) && !IsOperator(s[a])) {
      ++k;
      continue;
    }
    if (a >= int(s.size())) a = last;
    // For example, "A+0" has the operator at 1 and the zero at the end, so 2 characters are erased
    // and "A" remains.
    int b = (i > 0 && IsOperator(c)) ? i : i + 1;
    int count = a - b + (a == last ? 1 : 0);
    if (count > 0) {
      s.erase(size_t(b), size_t(count));
      k = b + 1;
    } else {
      ++k;
    }
  }
  if (s.empty() && startLength > 0) s = L"0";
  // The text only ever shrinks (or becomes "0" from a non-empty text): it fits
  // the caller's buffer.
  std::wmemcpy(text, s.c_str(), s.size());
  // The rest of the old text, including its terminator, is zero-filled.
  std::wmemset(text + s.size(), 0, startLength - s.size() + 1);
  return true;
}
