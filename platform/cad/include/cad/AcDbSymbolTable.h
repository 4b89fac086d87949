#pragma once
// Symbol tables: named records in insertion order, looked up without regard to case.
#include <string>
#include <vector>
#include "AcDbObject.h"

class AcDbSymbolTableRecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
  Acad::ErrorStatus getName(const ACHAR*& name) const {
    name = m_name.c_str();
    return Acad::eOk;
  }
  Acad::ErrorStatus getName(ACHAR*& name) const;  // a copy the caller frees with acad_free
  const std::wstring& name() const { return m_name; }
  Acad::ErrorStatus setName(const ACHAR* name);
  bool isDependent() const { return m_name.find(L'|') != std::wstring::npos; }
  Adesk::Int16 flags() const { return m_flags; }
  void setFlags(Adesk::Int16 f) { m_flags = f; }

 private:
  std::wstring m_name;
  Adesk::Int16 m_flags = 0;
};

class AcDbSymbolTableIterator;

class AcDbSymbolTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable)
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
  template <class R>
  Acad::ErrorStatus getAt(const ACHAR* name, R*& rec, AcDb::OpenMode mode, bool openErased = false) const {
    rec = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(name, id, openErased);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(rec, id, mode, openErased);
  }
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  Acad::ErrorStatus add(AcDbSymbolTableRecord* rec);
  Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* rec);
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& it, bool atBeginning = true, bool skipDeleted = true) const;
  const std::vector<AcDbObjectId>& recordIds() const { return m_ids; }
  // The record class this table holds.
  virtual AcRxClass* recordClass() const = 0;
  void ownedIds(AcDbObjectIdArray& ids) const override;
  // Storage side: a record read from a drawing.
  void adoptId(AcDbObjectId id) { m_ids.push_back(id); }

 private:
  std::vector<AcDbObjectId> m_ids;
};

class AcDbSymbolTableIterator {
 public:
  AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return m_pos >= m_ids.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  template <class R>
  Acad::ErrorStatus getRecord(R*& rec, AcDb::OpenMode mode, bool openErased = false) const {
    rec = nullptr;
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenObject(rec, m_ids[m_pos], mode, openErased);
  }

 private:
  void skip();
  std::vector<AcDbObjectId> m_ids;
  size_t m_pos = 0;
  bool m_skip = true;
};

// Compares names as the host does: ASCII letters without case.
bool cadNameEqual(const std::wstring& a, const std::wstring& b);
std::wstring cadUpper(const std::wstring& s);
