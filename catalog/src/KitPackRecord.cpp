/*
 * Owns one heap CInnerKitPackNode for its whole life. Copies make their own, and assignment copies
 * the contents into the existing one, so the pointer never changes.
 */
#include "KitPackRecord.h"

CKitPackRecord::CKitPackRecord() : m_pInner(new CInnerKitPackNode) {}

CKitPackRecord::CKitPackRecord(const CKitPackRecord& other) : m_pInner(new CInnerKitPackNode(*other.m_pInner)) {}

CKitPackRecord& CKitPackRecord::operator=(const CKitPackRecord& other) {
  if (this != &other) *m_pInner = *other.m_pInner;
  return *this;
}

CKitPackRecord::~CKitPackRecord() { delete m_pInner; }
