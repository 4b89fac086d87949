/*
 * Puts the recorder's fields back to their defaults and clears its terms.
 */
#include "TermRecorderPanel.h"

void CTermRecorderPanel::Reset() {
  m_strCompName.Empty();
  m_strOperator = L"+";
  m_nMultiplier = 1;
  m_eCompType = KTN::CompTypeNone;
  m_bUnitsEnabled = true;
  m_terms.clear();
}
