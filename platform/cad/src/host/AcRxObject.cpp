/*
 * Keeps runtime class descriptors and string-keyed dictionaries. Each class's desc() builds its
 * descriptor once, after its parent's, and the constructor registers it by name in the class
 * dictionary. The system registry holds that dictionary under "ClassDictionary".
 */
#include "cad/AcRxObject.h"

AcRxClass* AcRxObject::desc() {
  static AcRxClass* c = new AcRxClass(L"AcRxObject", nullptr, nullptr);
  return c;
}
AcRxClass* AcRxObject::isA() const { return desc(); }

AcRxClass::AcRxClass(const ACHAR* name, AcRxClass* parent, AcRxConstructor ctor, const ACHAR* dxfName)
    : m_name(name), m_dxf(dxfName ? dxfName : L""), m_parent(parent), m_ctor(ctor) {
  // A class is made after its parent (its desc() asks for the parent's first).
  if (parent) {
    // m_line[d] is the ancestor at depth d, up to kLine levels. For AcRxDynamicLinker the depth is
    // 1, m_line[0] is AcRxObject and m_line[1] is itself.
    m_depth = parent->m_depth + 1;
    for (int d = 0; d < kLine && d < m_depth; ++d) m_line[d] = parent->m_line[d];
  }
  if (m_depth < kLine) m_line[m_depth] = this;
  // A second class with the same name replaces the first in the dictionary.
  acrxClassDictionary()->atPut(name, this);
}
AcRxClass* AcRxClass::desc() {
  static AcRxClass* c = new AcRxClass(L"AcRxClass", AcRxObject::desc(), nullptr);
  return c;
}
AcRxClass* AcRxClass::isA() const { return desc(); }
// The chain is walked upward, starting with the class itself.
bool AcRxClass::isDerivedFromDeep(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c; c = c->m_parent)
    if (c == other) return true;
  return false;
}

AcRxClass* AcRxDictionary::desc() {
  static AcRxClass* c = new AcRxClass(L"AcRxDictionary", AcRxObject::desc(), nullptr);
  return c;
}
AcRxClass* AcRxDictionary::isA() const { return desc(); }
AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
  if (!key) return nullptr;
  auto it = m_map.find(key);
  return it == m_map.end() ? nullptr : it->second;
}
// A missing key is created. The earlier value is returned, or nullptr if there was none.
AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* value) {
  AcRxObject*& slot = m_map[key];
  AcRxObject* old = slot;
  slot = value;
  return old;
}
// The removed value is handed back to the caller, and nullptr is returned when the key is absent.
AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
  auto it = m_map.find(key);
  if (it == m_map.end()) return nullptr;
  AcRxObject* old = it->second;
  m_map.erase(it);
  return old;
}

AcRxDictionary* acrxClassDictionary() {
  // Built on first use, so class descriptors may register during static initialisation.
  static AcRxDictionary* d = new AcRxDictionary();
  return d;
}
AcRxDictionary* acrxSysRegistry() {
  static AcRxDictionary* d = [] {
    auto* r = new AcRxDictionary();
    r->atPut(L"ClassDictionary", acrxClassDictionary());
    return r;
  }();
  return d;
}
