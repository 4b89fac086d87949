/*
 * Owns a resbuf chain and releases it on destruction or reassignment.
 */
#include "AutoResbuf.h"

AutoResbuf::~AutoResbuf() {
  if (m_rb) acutRelRb(m_rb);
}

AutoResbuf& AutoResbuf::operator=(resbuf* chain) {
  if (chain != m_rb && m_rb) acutRelRb(m_rb);
  m_rb = chain;
  return *this;
}
