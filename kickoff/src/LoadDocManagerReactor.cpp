/*
 * Keeps one reactor registered with the host's document manager. Attach detaches first, so calling
 * it again never registers the reactor twice. When Subject() yields no manager, the reactor stays
 * unattached, and the destructor takes it off again.
 */
#include "LoadDocManagerReactor.h"

CLoadDocManagerReactor::CLoadDocManagerReactor(bool autoAttach) {
  if (autoAttach) Attach();
}

CLoadDocManagerReactor::~CLoadDocManagerReactor() { Detach(); }

void CLoadDocManagerReactor::Attach() {
  Detach();
  if (AcApDocManager* manager = Subject()) {
    manager->addReactor(this);
    m_attached = true;
  }
}

void CLoadDocManagerReactor::Detach() {
  if (!m_attached) return;
  if (AcApDocManager* manager = Subject()) manager->removeReactor(this);
  m_attached = false;
}

AcApDocManager* CLoadDocManagerReactor::Subject() const { return acDocManager; }
