#include "cad/CadRbChain.h"

void CadRbChain::append(resbuf* adopt) {
  if (!adopt) return;
  if (!m_head) {
    m_head = adopt;
    return;
  }
  resbuf* t = m_head;
  while (t->rbnext) t = t->rbnext;
  t->rbnext = adopt;
}
