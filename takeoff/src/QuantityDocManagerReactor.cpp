/*
 * Flags the take-off state for a rescan whenever a document becomes active. It attaches to the
 * document manager only when asked and one exists, and detaches only if it attached.
 */
#include "QuantityDocManagerReactor.h"

#include "TakeoffState.h"

CQuantityDocManagerReactor::CQuantityDocManagerReactor(bool autoAttach) : m_bAutoAttach(autoAttach) {
  if (!m_bAutoAttach) return;
  if (AcApDocManager* manager = acDocManager)
    manager->addReactor(this);
  else
    m_bAutoAttach = false;
}

CQuantityDocManagerReactor::~CQuantityDocManagerReactor() {
  if (m_bAutoAttach && acDocManager) acDocManager->removeReactor(this);
}

void CQuantityDocManagerReactor::documentActivated(AcApDocument*) { TakeoffState::SetRescanNeeded(true); }
