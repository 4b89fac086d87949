#pragma once
// Walks a list of object ids (the attributes of a block reference).
#include "CadApi.h"
#include <vector>
#include "AcDbObjectId.h"

class AcDbEntity;

class KTN_CAD_API AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : m_ids(std::move(ids)) {}
  bool done() const { return m_pos >= m_ids.size(); }
  void step() { ++m_pos; }
  void start() { m_pos = 0; }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : m_ids[m_pos]; }
  AcDbEntity* entity() const { return nullptr; }

 private:
  std::vector<AcDbObjectId> m_ids;
  size_t m_pos = 0;
};
