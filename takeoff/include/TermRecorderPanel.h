// The stand-in of the take-off assistant panel: it keeps the terms the commands hand to it, in
// order, and answers with a component name, operator and multiplier set from outside.
#pragma once

#include <vector>

#include "TakeoffPanel.h"

class AFX_EXT_CLASS CTermRecorderPanel : public ITakeoffPanel {
 public:
  struct Term {
    KTN::CompType type;
    double quantity;
  };

  CTermRecorderPanel() = default;
  ~CTermRecorderPanel() override = default;

  void SyncFromCatalog() override {}
  void ShowPanel() override {}
  void SetCompType(KTN::CompType eType) override { m_eCompType = eType; }
  void EnableUnits(bool bEnable) override { m_bUnitsEnabled = bEnable; }
  CString GetCompName() const override { return m_strCompName; }
  CString GetOperator() const override { return m_strOperator; }
  // A multiplier below 1 reads as 1, as the panel's box does.
  int GetMultiplier() const override { return m_nMultiplier < 1 ? 1 : m_nMultiplier; }
  void AddTerm(KTN::CompType eType, double dQuantity) override { m_terms.push_back({eType, dQuantity}); }

  void SetCompName(const CString& name) { m_strCompName = name; }
  void SetOperator(const CString& op) { m_strOperator = op; }
  void SetMultiplier(int nMultiplier) { m_nMultiplier = nMultiplier; }
  KTN::CompType GetCompType() const { return m_eCompType; }
  bool AreUnitsEnabled() const { return m_bUnitsEnabled; }
  const std::vector<Term>& Terms() const { return m_terms; }
  // Back to an empty name, "+", 1 and no terms.
  void Reset();

 private:
  CString m_strCompName;
  CString m_strOperator = L"+";
  int m_nMultiplier = 1;
  KTN::CompType m_eCompType = KTN::CompTypeNone;
  bool m_bUnitsEnabled = true;
  std::vector<Term> m_terms;
};

namespace TakeoffPanel {
// The module's term recorder.
AFX_EXT_CLASS CTermRecorderPanel& Recorder();
}  // namespace TakeoffPanel
