/*
 * Steps over its own vector of entries, moved in when it is built, so later dictionary changes do
 * not reach it; past the end, name gives null and objectId a null id.
 */
#pragma once
// Walks the entries of a dictionary in key order.
#include "CadApi.h"
#include <vector>
#include "AcDbDictionary.h"

class KTN_CAD_API AcDbDictionaryIterator {
 public:
  explicit AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> e) : m_e(std::move(e)) {}
  bool done() const { return m_pos >= m_e.size(); }
  // Advances first, then checks: with two entries it gives true, then false.
  bool next() {
    ++m_pos;
    return !done();
  }
  const ACHAR* name() const { return done() ? nullptr : m_e[m_pos].key.c_str(); }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : m_e[m_pos].id; }
  template <class T>
  Acad::ErrorStatus getObject(T*& obj, AcDb::OpenMode mode) const {
    return acdbOpenObject(obj, objectId(), mode);
  }

 private:
  std::vector<AcDbDictionary::Entry> m_e;
  size_t m_pos = 0;
};
