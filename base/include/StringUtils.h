// Splitting, joining, comparing and formatting texts.
#pragma once

#include <win/Platform.h>

namespace StringUtils {

AFX_EXT_CLASS int ParseStringToArray(LPCTSTR lpszText, CStringArray& arrPieces, TCHAR chSep);
AFX_EXT_CLASS int DivideString(LPCTSTR lpszText, LPCTSTR lpszSep, CStringArray& arrPieces);
AFX_EXT_CLASS CString CombineArrayToString(const CStringArray& arr, TCHAR chSep);
AFX_EXT_CLASS bool CopyStringArray(const CStringArray& arrFrom, CStringArray& arrTo, bool bClear = true);
AFX_EXT_CLASS bool FormatStringByArray(LPCTSTR lpszFormat, const CStringArray& arrArgs, CString& strOut);

AFX_EXT_CLASS bool IsStringInArray(LPCTSTR lpszText, const CStringArray& arr, int& nIndex, bool bCaseSensitive);
AFX_EXT_CLASS bool IsStringInArray(LPCTSTR lpszText, const CStringArray& arr);

AFX_EXT_CLASS bool IsNULL(LPCTSTR lpszText);
AFX_EXT_CLASS int IsDigit_T(TCHAR ch);
AFX_EXT_CLASS int IsAlpha_T(TCHAR ch);
AFX_EXT_CLASS bool IsStrAllDigital(LPCTSTR lpszText);
AFX_EXT_CLASS bool IsValidNumberStr(CString& strText);
AFX_EXT_CLASS bool DivideBHByEndNumber(LPCTSTR lpszName, CString& strHead, CString& strNumber);
AFX_EXT_CLASS bool RemoveDecimalDigits(CString& strText);

AFX_EXT_CLASS bool Double2String(double dValue, int nDecimals, TCHAR* szBuffer);
AFX_EXT_CLASS CString ToStr(const _variant_t& var);

AFX_EXT_CLASS int StrCompare(LPCTSTR lpszA, LPCTSTR lpszB);
AFX_EXT_CLASS bool GetValidNewNamebyHead(LPCTSTR lpszHead, const CStringArray& arrNames, CString& strOut,
                                         bool bForceNumber = false);
AFX_EXT_CLASS bool GetValidNewNamebyPrefix(LPCTSTR lpszName, const CStringArray& arrNames, CString& strOut,
                                           bool bForceNumber = false);

AFX_EXT_CLASS bool ReplaceInvaildChar(CString& strText);
AFX_EXT_CLASS bool ReplaceEnglishInterpunction(CString& strText);

}  // namespace StringUtils
