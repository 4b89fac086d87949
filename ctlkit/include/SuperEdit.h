// CSuperEdit: an edit box that checks its text while the user types: the
// characters of a set, the syntax of numbers, the length, the range of the
// set's type and an optional minimum and maximum. The outcome shows as the
// background colour, and the parent hears when the overall validity changes.
#pragma once
#include "CtlkitApi.h"

#include <ui/Brush.h>
#include <ui/Edit.h>
#include <ui/ToolTipCtrl.h>

// Both notification codes sit in the WM_APP range, away from system and control messages; another
// class of the program that also uses WM_APP + 1 or WM_APP + 2 toward the same parent would share
// these numbers.
#define WM_SUPEREDIT_VALIDATE (WM_APP + 1)
#define WM_SUPEREDIT_VALIDCHANGED (WM_APP + 2)

// Character sets.
enum VVEset {
  // The values are explicit because sets are passed around as a plain int, and the inline
  // SetValidSet stores whatever int it gets without checking it against this list.
  vveCustom = 0,
  vveAll = 1,
  vveAlphaNum = 2,
  vveAlpha = 3,
  vveUnsigned = 4,
  vveSigned = 5,
  vveHexadecimal = 6,
  vveOctal = 7,
  vveBinary = 8,
  vveFloat = 9,
};

// Outcomes of a validation pass (also the colour operations' indexes).
enum VVEbrush {
  // The numbering runs from 0 to 11, twelve outcomes, while the class keeps only six brushes, from
  // m_brPlain to m_brCustom2.
  vbEmptyRequired = 0,
  vbEmpty = 1,
  vbValid = 2,
  vbInvalid = 3,
  vbIncomplete = 4,
  vbTooShort = 5,
  vbTooLong = 6,
  vbOutOfType = 7,
  vbBelowMin = 8,
  vbAboveMax = 9,
  vbCustom1 = 10,
  vbCustom2 = 11,
};

class CTLKIT_API CSuperEdit : public CEdit {
 public:
  CSuperEdit();
  ~CSuperEdit() override;

  // settings
  void SetValidCharSet(int set, LPCWSTR chars = nullptr);
  void SetValidChars(LPCWSTR chars);
  void GetValidChars(CString& chars) const;
  // Stores only the set code: the allowed-character table is not rebuilt and the current text is
  // not validated again.
  void SetValidSet(int set) { m_nValidSet = set; }
  int GetValidSet() const { return m_nValidSet; }
  void SetTextLenMinMax(int minLen, int maxLen);
  int GetTextMinLen() const { return m_nTextMinLen; }
  int GetTextMaxLen() const { return m_nTextMaxLen; }
  // This and the following inline setters only store a flag; m_nStateCode and the background keep
  // the last pass's outcome until the next validation pass, for instance through DoValidation.
  void SetEnableLengthCheck(BOOL on) { m_bLengthCheck = on; }
  BOOL GetEnableLengthCheck() const { return m_bLengthCheck; }
  void SetEnableRangeCheck(BOOL on) { m_bRangeCheck = on; }
  BOOL GetEnableRangeCheck() const { return m_bRangeCheck; }
  void SetEableValueCheck(BOOL on) { m_bValueCheck = on; }
  BOOL GetEableValueCheck() const { return m_bValueCheck; }
  void SetEmptyValid(BOOL on) { m_bEmptyValid = on; }
  BOOL GetEmptyValid() const { return m_bEmptyValid; }
  void SetAllCharEntry(BOOL on) { m_bAllCharEntry = on; }
  BOOL GetAllCharEntry() const { return m_bAllCharEntry; }
  void SetDisableValidation(BOOL on) { m_bDisableValidation = on; }
  BOOL GetDisableValidation() const { return m_bDisableValidation; }
  void SetCustomValidation(BOOL on) { m_bCustomValidation = on; }
  BOOL GetCustomValidation() const { return m_bCustomValidation; }
  void SetCustomErrorIsValid(int index, BOOL valid);
  BOOL GetCustomErrorIsValid(int index, BOOL& valid) const;
  void SetAllValue(double defaultValue, double minValue, double maxValue);
  BOOL GetAllValue(double& defaultValue, double& minValue, double& maxValue) const;
  void SetPrecValue(double precision) { m_dPrecision = precision; }
  double PrecValue() const { return m_dPrecision; }
  void SetEableTip(BOOL on) { m_bTipEnabled = on; }
  BOOL GetEableTip() const { return m_bTipEnabled; }
  void SetTipText(LPCWSTR text);
  CString GetTipText() const { return m_strTipText; }
  BOOL SetBrushColour(int state, COLORREF colour);
  COLORREF GetBrushColour(int state) const;

  // configuration shortcuts
  void SetInputFloat(double def, double minValue, double maxValue, BOOL emptyValid = FALSE, BOOL tip = FALSE,
                     LPCWSTR tipText = nullptr);
  void SetInputSInt(int def, int minValue, int maxValue, BOOL emptyValid = FALSE, BOOL tip = FALSE,
                    LPCWSTR tipText = nullptr);
  void SetInputInt(int def, int minValue, int maxValue, BOOL emptyValid = FALSE, BOOL tip = FALSE,
                   LPCWSTR tipText = nullptr);
  // The Sim forms take just the default value, with no minimum or maximum.
  void SetInputFloatSim(double def, BOOL emptyValid = FALSE, BOOL tip = FALSE, LPCWSTR tipText = nullptr);
  void SetInputSIntSim(int def, BOOL emptyValid = FALSE, BOOL tip = FALSE, LPCWSTR tipText = nullptr);
  void SetInputIntSim(int def, BOOL emptyValid = FALSE, BOOL tip = FALSE, LPCWSTR tipText = nullptr);

  // validation and values
  BOOL IsValid() const;
  BOOL IsValidSyntax() const;
  BOOL IsValidLength() const;
  BOOL IsValidValue() const;
  int GetStateCode() const { return m_nStateCode; }
  void DoValidation(BOOL redraw = TRUE);
  static int CheckRange(int set, LPCWSTR text);
  static int CheckRange(int set, double value);
  // Uses the current m_nValidSet, so the same text may pass or fail once the set code changes.
  int CheckRange(LPCWSTR text) const { return CheckRange(m_nValidSet, text); }
  int CheckRange() const;
  BOOL GetWindowValue(double& value) const;
  BOOL GetWindowValue(long& value) const;
  BOOL GetWindowValue(unsigned long& value) const;
  double GetWindowValue() const;
  BOOL SetWindowValue(double value);
  BOOL SetWindowValue(long value);
  BOOL SetWindowValue(unsigned long value);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  CBrush* Validate();
  CBrush* CheckFloat(const CString& text);
  CBrush* CustomValidation(const CString& text);
  // All six Check helpers run the whole Validate pass, so their result does not depend on which
  // one is called.
  CBrush* CheckAlpha() { return Validate(); }
  CBrush* CheckAlphaNum() { return Validate(); }
  CBrush* CheckBinary() { return Validate(); }
  CBrush* CheckDecimal() { return Validate(); }
  CBrush* CheckHexadecimal() { return Validate(); }
  CBrush* CheckOctal() { return Validate(); }
  int CheckLen(const CString& text) const;
  int CheckLen() const;
  int CheckValueOutRange();
  int CheckValueOutRange(double value) const;
  void SelectAll();
  void ValidationChanged(BOOL valid);
  bool IsAllowed(wchar_t ch) const;
  CBrush* BrushOf(int state);
  const CBrush* BrushOf(int state) const;
  CString Text() const;
  BOOL SetText(const CString& text);

  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
  BOOL OnReflectedCommand(UINT code, LRESULT* result) override;
  virtual void OnChange();

  CBrush m_brPlain;
  CBrush m_brValid;
  CBrush m_brError;
  CBrush m_brWarning;
  CBrush m_brCustom1;
  CBrush m_brCustom2;
  // Before any validation pass, syntax and length read as not valid but the value as valid, and
  // the state code as vbEmpty.
  BOOL m_bValid = FALSE;
  BOOL m_bValidSyntax = FALSE;
  BOOL m_bValidLength = FALSE;
  BOOL m_bValidValue = TRUE;
  BOOL m_bParentAnswered = FALSE;
  int m_nStateCode = vbEmpty;
  // Characters of the set by code; nothing above 255 belongs to a set.
  BOOL m_bAllowedChars[256] = {};
  // Starts FALSE; the character table beside it is zero-initialised, so every one of its 256
  // entries also begins FALSE.
  BOOL m_bAllowAll = FALSE;
  int m_nTextMinLen = 0;
  // With m_nTextMinLen the default bounds are 0 and 0xFFFF, that is 65535 characters;
  // SetTextLenMinMax replaces both.
  int m_nTextMaxLen = 0xFFFF;
  int m_nValidSet = vveAll;
  BOOL m_bCustomValidation = FALSE;
  BOOL m_bDisableValidation = FALSE;
  BOOL m_bLengthCheck = FALSE;
  // Defaults to TRUE here, while every SetInput shortcut takes FALSE as the default of its
  // emptyValid argument.
  BOOL m_bEmptyValid = TRUE;
  BOOL m_bAllCharEntry = FALSE;
  int m_nReserved = 0;
  // Two flags, both FALSE at start, set and read by index through SetCustomErrorIsValid and
  // GetCustomErrorIsValid.
  BOOL m_bCustomErrorValid[2] = {FALSE, FALSE};
  BOOL m_bRangeCheck = FALSE;
  BOOL m_bValueCheck = FALSE;
  double m_dDefault = 0;
  // Minimum and maximum both start at 0 until SetAllValue supplies other values.
  double m_dMin = 0;
  double m_dMax = 0;
  // Default 0.0001; SetPrecValue replaces it without any check.
  double m_dPrecision = 0.0001;
  CString m_strTipText;
  BOOL m_bTipEnabled = FALSE;
  BOOL m_bTipTextSet = FALSE;
  CToolTipCtrl m_ToolTip;

 private:
  // The number shortcuts: a character set, the values and the tip, all checks on.
  void SetNumberInput(int charSet, double def, double minValue, double maxValue, BOOL emptyValid, BOOL tip,
                      LPCWSTR tipText);
};
