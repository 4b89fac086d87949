/*
 * Helpers for MFC string arrays, number texts, variants and names. They split text into arrays and
 * join arrays back, test and trim number texts, and format doubles and variants as text. They also
 * compare names in a natural order and produce a name not already in a list. StrCompare builds on
 * the private PrefixOf, NumberRunOf and CompareAsNumbers. The new-name functions chain
 * DivideBHByEndNumber, IsValidNumberStr and IsStringInArray. Character tests accept only code
 * units below 256, so other characters never count as digits or letters.
 */
#include "StringUtils.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Two number texts: the smaller value first; equal values of equal length
// are equal; otherwise the character order of the texts decides.
int CompareAsNumbers(const CString& a, const CString& b) {
  // "2" against "10" gives -1 by value; "1.0" against "1" are equal in value but differ in length,
  // so wcscmp decides and gives 1.
  double va = _wtof(a), vb = _wtof(b);
  if (va < vb) return -1;
  if (va > vb) return 1;
  if (a.GetLength() == b.GetLength()) return 0;
  return Sign(wcscmp(a, b));
}

// The head of a text up to its first digit or '.': empty when it starts with
// a digit, else the first character and what follows up to there.
CString PrefixOf(const CString& s) {
  // "abc12" gives "abc", "12x" gives "", and ".5" gives "." because the first character is always
  // kept.
  if (s.IsEmpty() || StringUtils::IsDigit_T(s[0])) return CString();
  int i = 1;
  while (i < s.GetLength() && !StringUtils::IsDigit_T(s[i]) && s[i] != L'.') ++i;
  return s.Left(i);
}

// The number run at the start of a text: an optional '-' and its digits.
CString NumberRunOf(const CString& s) {
  int i = 0;
  if (i < s.GetLength() && s[i] == L'-') ++i;
  while (i < s.GetLength() && StringUtils::IsDigit_T(s[i])) ++i;
  // "-12ab" gives "-12"; the run is capped at MAX_PATH-1 characters.
  return s.Left(std::min(i, MAX_PATH - 1));
}

}  // namespace

namespace StringUtils {

int ParseStringToArray(LPCTSTR lpszText, CStringArray& arrPieces, TCHAR chSep) {
  // Null or empty text returns 0 and leaves arrPieces as it was. "a,,b," gives "a", "", "b": inner
  // empty pieces stay, a trailing one is dropped.
  if (IsNULL(lpszText)) return 0;
  arrPieces.RemoveAll();
  CString text(lpszText);
  int start = 0;
  for (;;) {
    int pos = text.Find(chSep, start);
    if (pos < 0) break;
    arrPieces.Add(text.Mid(start, pos - start));
    start = pos + 1;
  }
  CString last = text.Mid(start);
  if (!last.IsEmpty()) arrPieces.Add(last);
  return static_cast<int>(arrPieces.GetSize());
}

int DivideString(LPCTSTR lpszText, LPCTSTR lpszSep, CStringArray& arrPieces) {
  if (IsNULL(lpszText) || IsNULL(lpszSep)) return 0;
  CString text(lpszText), sep(lpszSep);
  // A one-character separator clears the array and keeps empty pieces. Longer separators append
  // without clearing and drop empties: "a::::b" with "::" gives "a", "b" and returns 2.
  if (sep.GetLength() == 1) return ParseStringToArray(text, arrPieces, sep[0]);
  if (text.Find(sep) < 0) {
    arrPieces.Add(text);
    return 1;
  }
  int count = 0, start = 0;
  for (;;) {
    int pos = text.Find(sep, start);
    CString piece = pos < 0 ? text.Mid(start) : text.Mid(start, pos - start);
    if (!piece.IsEmpty()) {
      arrPieces.Add(piece);
      ++count;
    }
    if (pos < 0) break;
    start = pos + sep.GetLength();
  }
  // Counts only the pieces this call added.
  return count;
}

CString CombineArrayToString(const CStringArray& arr, TCHAR chSep) {
  CString out;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
    if (i > 0) out += chSep;
    out += arr[i];
  }
  return out;
}

bool CopyStringArray(const CStringArray& arrFrom, CStringArray& arrTo, bool bClear) {
  if (bClear) arrTo.RemoveAll();
  for (INT_PTR i = 0; i < arrFrom.GetSize(); ++i) arrTo.Add(arrFrom[i]);
  // True only when the source had items, whatever bClear was.
  return arrFrom.GetSize() > 0;
}

bool FormatStringByArray(LPCTSTR lpszFormat, const CStringArray& a, CString& strOut) {
  if (!lpszFormat) return false;
  // Each item is passed as one string argument, so the format may use only string specifiers, at
  // most six. More items return false with strOut unchanged.
  switch (a.GetSize()) {
    case 0:
      strOut.Format(lpszFormat);
      break;
    case 1:
      strOut.Format(lpszFormat, a[0].GetString());
      break;
    case 2:
      strOut.Format(lpszFormat, a[0].GetString(), a[1].GetString());
      break;
    case 3:
      strOut.Format(lpszFormat, a[0].GetString(), a[1].GetString(), a[2].GetString());
      break;
    case 4:
      strOut.Format(lpszFormat, a[0].GetString(), a[1].GetString(), a[2].GetString(), a[3].GetString());
      break;
    case 5:
      strOut.Format(lpszFormat, a[0].GetString(), a[1].GetString(), a[2].GetString(), a[3].GetString(),
                    a[4].GetString());
      break;
    case 6:
      strOut.Format(lpszFormat, a[0].GetString(), a[1].GetString(), a[2].GetString(), a[3].GetString(),
                    a[4].GetString(), a[5].GetString());
      break;
    default:
      return false;
  }
  return true;
}

bool IsStringInArray(LPCTSTR lpszText, const CStringArray& arr, int& nIndex, bool bCaseSensitive) {
  // Set first so a miss leaves a defined index; the first match wins.
  nIndex = -1;
  CString text(lpszText);
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
    if (bCaseSensitive ? arr[i].Compare(text) == 0 : arr[i].CompareNoCase(text) == 0) {
      nIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool IsStringInArray(LPCTSTR lpszText, const CStringArray& arr) {
  int index;
  return IsStringInArray(lpszText, arr, index, false);
}

bool IsNULL(LPCTSTR lpszText) { return !lpszText || !*lpszText; }

// Guards isdigit/isalpha against values outside the byte range; full-width digits give 0.
int IsDigit_T(TCHAR ch) { return ch >= 0 && ch < 256 ? isdigit(static_cast<int>(ch)) : 0; }

int IsAlpha_T(TCHAR ch) { return ch >= 0 && ch < 256 ? isalpha(static_cast<int>(ch)) : 0; }

bool IsStrAllDigital(LPCTSTR lpszText) {
  if (IsNULL(lpszText)) return false;
  const TCHAR* p = lpszText;
  // Accepts an optional leading '-', then any mix of digits and dots, so "1.2.3" passes.
  if (*p == L'-') ++p;
  for (; *p; ++p)
    if (!IsDigit_T(*p) && *p != L'.') return false;
  return true;
}

bool IsValidNumberStr(CString& strText) {
  // Strips leading zeros from the caller's string: "007" becomes "7" and passes, "000" becomes
  // empty and fails.
  strText.TrimLeft(L'0');
  if (strText.IsEmpty()) return false;
  for (int i = 0; i < strText.GetLength(); ++i)
    if (!IsDigit_T(strText[i])) return false;
  return true;
}

bool DivideBHByEndNumber(LPCTSTR lpszName, CString& strHead, CString& strNumber) {
  CString name(lpszName);
  // A trailing "(...)" is cut first: "Beam12(copy)" splits into "Beam" and "12".
  if (name.Right(1) == _T(")") && name.Find(L'(') >= 0) name = name.Left(name.ReverseFind(L'('));
  if (name.IsEmpty()) return false;
  int i = name.GetLength();
  while (i > 0 && IsDigit_T(name[i - 1])) --i;
  if (i == name.GetLength()) {
    strHead = name;
    strNumber.Empty();
    return true;
  }
  // An all-digit name fails and leaves both outputs unchanged.
  if (i == 0) return false;
  strNumber = name.Mid(i);
  strHead = name.Left(i);
  return true;
}

bool RemoveDecimalDigits(CString& strText) {
  // Only texts with a '.' change: "2.500" becomes "2.5", "3.00" becomes "3".
  if (strText.Find(L'.') >= 0) {
    strText.TrimRight(L'0');
    strText.TrimRight(L'.');
  }
  return true;
}

bool Double2String(double dValue, int nDecimals, TCHAR* szBuffer) {
  if (!szBuffer) return false;
  static const TCHAR* const kFormats[] = {_T("%.0f"), _T("%.1f"), _T("%.2f"), _T("%.3f"),
                                          _T("%.4f"), _T("%.5f"), _T("%.6f")};
  // half is half a unit in the last requested place; nudge, a tenth of that, is added away from
  // zero before truncating.
  double half = 0.5 * std::pow(10.0, -nDecimals);
  double nudge = 0.05 * std::pow(10.0, -nDecimals);
  CString text;
  bool done = false;
  // Tries fewer decimals first. For 2.5 with 3 decimals, 0 places truncates to 2 (off by 0.5) and
  // 1 place gives 2.5 exactly, so "%.1f" yields "2.5".
  for (int i = 0; i < nDecimals && !done; ++i) {
    double scale = std::pow(10.0, i);
    double scaled = dValue * scale + (dValue < 0 ? -nudge : nudge);
    // The whole part as a 32-bit integer: a value outside that range never qualifies.
    if (!(scaled > INT_MIN - 1.0 && scaled < INT_MAX + 1.0)) continue;
    double t = static_cast<int>(scaled) / scale;
    if (std::fabs(dValue - t) < half) {
      text.Format(i <= 5 ? kFormats[i] : _T("%f"), dValue);
      done = true;
    }
  }
  // With no shorter form, the requested decimals are used, or "%f" outside 0..6.
  if (!done) text.Format(nDecimals >= 0 && nDecimals <= 6 ? kFormats[nDecimals] : _T("%f"), dValue);
  // The buffer is given no length; it must hold the whole text.
  wcscpy(szBuffer, text);
  return !text.IsEmpty();
}

CString ToStr(const _variant_t& var) {
  CString text;
  switch (var.vt) {
    case VT_EMPTY:
    case VT_NULL:
      break;
    case VT_I2:
      text.Format(_T("%d"), static_cast<int>(var.iVal));
      break;
    case VT_I4:
      text.Format(_T("%d"), static_cast<int>(var.lVal));
      break;
    case VT_BOOL:
      // VARIANT_TRUE is -1, so true prints "-1".
      text.Format(_T("%d"), static_cast<int>(var.boolVal));
      break;
    case VT_UI1:
      text.Format(_T("%d"), static_cast<int>(var.bVal));
      break;
    case VT_UI2:
      text.Format(_T("%d"), static_cast<int>(var.uiVal));
      break;
    case VT_UI4:
      text.Format(_T("%d"), static_cast<int>(var.ulVal));
      break;
    case VT_INT:
      text.Format(_T("%d"), var.intVal);
      break;
    case VT_UINT:
      text.Format(_T("%d"), static_cast<int>(var.uintVal));
      break;
    case VT_R4:
      text.Format(_T("%f"), static_cast<double>(var.fltVal));
      break;
    case VT_R8:
      text.Format(_T("%f"), var.dblVal);
      break;
    case VT_CY:
      text = COleCurrency(var.cyVal).Format(0, LOCALE_USER_DEFAULT);
      break;
    case VT_DATE: {
      COleDateTime date(var.date);
      // Year, month, day, hour, minute and second, each followed by its CJK unit character.
      text.Format(_T("%d年%d月%d日%d时%d分%d秒"), date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(),
                  date.GetMinute(), date.GetSecond());
      break;
    }
    case VT_BSTR:
      if (var.bstrVal) text = CString(var.bstrVal, static_cast<int>(SysStringLen(var.bstrVal)));
      break;
    case VT_DECIMAL: {
      VARIANT converted;
      VariantInit(&converted);
      // Decimals go through a BSTR conversion; VariantClear frees it either way.
      if (SUCCEEDED(VariantChangeType(&converted, &var, 0, VT_BSTR)) && converted.bstrVal)
        text = CString(converted.bstrVal, static_cast<int>(SysStringLen(converted.bstrVal)));
      VariantClear(&converted);
      break;
    }
    default:
      break;
  }
  return text;
}

int StrCompare(LPCTSTR lpszA, LPCTSTR lpszB) {
  if (!lpszA) return -1;
  if (!lpszB) return 1;
  CString a(lpszA), b(lpszB);
  // Hyphens after the first character become '_'. A leading minus stays a sign, but "A-1" is not
  // read as holding a negative number.
  for (int i = 1; i < a.GetLength(); ++i)
    if (a[i] == L'-') a.SetAt(i, L'_');
  for (int i = 1; i < b.GetLength(); ++i)
    if (b[i] == L'-') b.SetAt(i, L'_');
  if (IsStrAllDigital(a) && IsStrAllDigital(b)) return CompareAsNumbers(a, b);
  CString pa = PrefixOf(a), pb = PrefixOf(b);
  // Different non-numeric heads compare as ANSI bytes with strcmp: "Beam2" comes before "Col1".
  if (pa != pb) {
    std::string ansiA = CodePage::ToAnsi(a.str()), ansiB = CodePage::ToAnsi(b.str());
    return Sign(strcmp(ansiA.c_str(), ansiB.c_str()));
  }
  CString ra = a.Mid(pa.GetLength()), rb = b.Mid(pb.GetLength());
  // With equal heads, an empty remainder sorts first: "B" before "B1".
  if (ra.IsEmpty() && rb.IsEmpty()) return 0;
  if (ra.IsEmpty()) return -1;
  if (rb.IsEmpty()) return 1;
  if (IsStrAllDigital(ra) && IsStrAllDigital(rb)) return CompareAsNumbers(ra, rb);
  double va = _wtof(ra), vb = _wtof(rb);
  if (va < vb) return -1;
  if (va > vb) return 1;
  // Equal leading values fall back to the number runs, then to the tails. "3a" against "3b" ties
  // on "3", then compares "a" with "b".
  CString runA = NumberRunOf(ra), runB = NumberRunOf(rb);
  int r = CompareAsNumbers(runA, runB);
  if (r != 0) return r;
  CString ta = ra.Mid(runA.GetLength()), tb = rb.Mid(runB.GetLength());
  if (IsStrAllDigital(ta) && IsStrAllDigital(tb)) return CompareAsNumbers(ta, tb);
  return StrCompare(ta, tb);
}

bool GetValidNewNamebyHead(LPCTSTR lpszHead, const CStringArray& arrNames, CString& strOut, bool bForceNumber) {
  CString head(lpszHead);
  auto bare = [&]() {
    strOut = bForceNumber ? head + _T("1") : head;
    return true;
  };
  // With no names the head is free as it is, or with "1" when a number is forced.
  if (arrNames.GetSize() == 0) return bare();
  std::set<int> used;
  for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
    CString h, number;
    if (!DivideBHByEndNumber(arrNames[i], h, number)) continue;
    if (arrNames[i].CompareNoCase(head) != 0 && h.CompareNoCase(head) != 0) continue;
    if (number.IsEmpty()) {
      // A bare match counts as number 0, which only blocks the unnumbered form.
      if (!bForceNumber) used.insert(0);
    } else if (IsValidNumberStr(number)) {
      used.insert(_wtoi(number));
    }
  }
  if (used.empty()) return bare();
  // Names "Beam", "Beam1", "Beam3" give used {0,1,3} and the result "Beam2". Names {"Beam1"} alone
  // also give "Beam2", since the bare form is tried only when 0 is taken.
  int n = (!bForceNumber && used.count(0)) ? 0 : 1;
  while (used.count(n)) ++n;
  strOut.Format(_T("%s%d"), head.GetString(), n);
  return true;
}

bool GetValidNewNamebyPrefix(LPCTSTR lpszName, const CStringArray& arrNames, CString& strOut, bool bForceNumber) {
  CString name(lpszName);
  int bracket = 1;
  int open = name.ReverseFind(L'[');
  // A trailing "[k]" with numeric k is removed and later suffixes start at k+1; '[' at index 0 is
  // not treated as a suffix.
  if (name.Right(1) == _T("]") && open > 0) {
    CString inner = name.Mid(open + 1, name.GetLength() - open - 2);
    if (IsStrAllDigital(inner)) {
      bracket = _wtoi(inner) + 1;
      name = name.Left(open);
    }
  }
  CString head, number;
  bool split = DivideBHByEndNumber(name, head, number);
  if (split && !number.IsEmpty() && arrNames.GetSize() > 0)
    strOut = name;
  else
    GetValidNewNamebyHead(name, arrNames, strOut, bForceNumber);
  CString base = strOut;
  int i = split && !number.IsEmpty() ? _wtoi(number) : 0;
  // "Beam3" in a list holding "Beam3" and "Beam4" steps the number to "Beam5". Names without a
  // trailing number, or containing '-', get "[n]" appended to the base instead.
  while (IsStringInArray(strOut, arrNames)) {
    if (i > 0 && strOut.Find(L'-') < 0) {
      ++i;
      strOut.Format(_T("%s%d"), head.GetString(), i);
    } else {
      strOut.Format(_T("%s[%d]"), base.GetString(), bracket);
      ++bracket;
    }
  }
  return true;
}

bool ReplaceInvaildChar(CString& strText) {
  if (strText.Find(L'\'') < 0) return false;
  // Straight apostrophes become U+2019; false when there were none.
  strText.Replace(L'\'', L'\x2019');
  return true;
}

bool ReplaceEnglishInterpunction(CString& strText) {
  int n = 0;
  // ASCII brackets, quotes and commas become their full-width or typographic forms; true when
  // anything was replaced.
  n += strText.Replace(L'(', L'\xFF08');
  n += strText.Replace(L'\'', L'\x2019');
  n += strText.Replace(L'"', L'\x201D');
  n += strText.Replace(L',', L'\xFF0C');
  n += strText.Replace(L')', L'\xFF09');
  return n > 0;
}

}  // namespace StringUtils
