// The formula of the take-off application: one expression text with named
// variables, validated with a Chinese message, filled with the variables' values
// and evaluated to a number.
#pragma once
#include "BasekitApi.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <win/Platform.h>

// The key of a variable name: its first 20 characters, ordered without regard to case.
class BASEKIT_API CStrCmp {
 public:
  enum { kMaxChars = 20 };

  CStrCmp();
  CStrCmp(const wchar_t* text);

  const wchar_t* c_str() const { return m_szText; }
  bool operator()(const CStrCmp& a, const CStrCmp& b) const;
  bool operator<(const CStrCmp& other) const { return (*this)(*this, other); }

 private:
  wchar_t m_szText[kMaxChars + 1];
};

class BASEKIT_API CExpCalculate {
 public:
  enum { kMaxExprChars = 512, kMaxNameChars = 19 };

  typedef std::map<CStrCmp, double, CStrCmp> ValueMap;

  CExpCalculate();
  explicit CExpCalculate(const CString& text);
  // The copy uses the source's values: values set or cleared through either
  // object are seen by both (the map is shared and lives as long as any
  // object that uses it).
  CExpCalculate(const CExpCalculate& source) = default;
  CExpCalculate& operator=(const CExpCalculate& source) = default;
  ~CExpCalculate();

  void SetExpr(const CString& text);
  CString GetExpr() const;
  CString GetCalcedExpr() const;

  int SetVarValue(const CString& name, const double& value, bool keepExisting);
  int SetVarValue(const CString& list);
  void ClearAllValue();

  static int SetKeyWord(const CStringArray& names);
  void ClearStaticKeyWord() const;

  int SplitExprVars(CStringArray& names) const;
  bool ValidExp(CString& message);

  // err is 0 exactly when the value is good.
  double Calculate(int& err);
  double Calculate();

  bool PrepareParamsValue(CString& list) const;
  bool OptimizeExpr(CString& text) const;
  bool OptimizeNumExpr(wchar_t* text) const;

 private:
  int SetVarValue(const std::map<CString, double>& values);
  CString GetSplitKeyWord(const wchar_t* text) const;
  int SplitExprVars(const wchar_t* text, CStringArray& names) const;
  int SplitExprVars(const wchar_t* text, std::vector<CStrCmp>& names) const;
  double CalcExpr(const wchar_t* text, int& err) const;
  double Evaluate(std::wstring& text, int& err) const;
  bool ReplExprWithVal(std::wstring& text) const;
  bool ReplExprWithVal2(std::wstring& text) const;
  bool IsValid(CString& message);
  bool MoveConnSymbol(CString& text) const;
  static int ValidParameter(const wchar_t* name);

  CString m_szExpr;
  std::wstring m_szCalcedExpr;
  std::shared_ptr<ValueMap> m_pMapVarValue;
  bool m_bTooLong;

  static std::set<CStrCmp, CStrCmp> m_setKeyWord;
};
