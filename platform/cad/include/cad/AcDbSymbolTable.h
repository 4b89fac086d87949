#pragma once
// Symbol tables: named records in insertion order, looked up without regard to case, in a time
// that does not grow with the table.
#include "CadApi.h"
#include <memory>
#include <string>
#include <vector>
#include "AcDbObject.h"
#include "AcDbSymbolTableIterator.h"
#include "AcDbSymbolTableRecord.h"

class CadSymbolNameIndex;

class KTN_CAD_API AcDbSymbolTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable)
  AcDbSymbolTable();
  // A copy (an earlier state kept by undo) has the records of the original and builds its own
  // index of their names when first asked.
  AcDbSymbolTable(const AcDbSymbolTable& o);
  AcDbSymbolTable& operator=(const AcDbSymbolTable& o);
  ~AcDbSymbolTable() override;
  // The record of that name; with getErased an erased one when no live record has the name.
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
  // Storage side: the record `id` was named `before` and has another name now (a record renamed,
  // or given back its earlier state by undo).
  void recordRenamed(AcDbObjectId id, const std::wstring& before, const std::wstring& after) const;

 private:
  CadSymbolNameIndex& names() const;
  std::vector<AcDbObjectId> m_ids;
  // The records by the hash of their folded names: built at the first look-up, kept up to date
  // with the list after it.
  mutable std::unique_ptr<CadSymbolNameIndex> m_names;
  int m_anonCount = 0;  // the last number given to an anonymous block ("*U<n>")
};

// Compares names as the host does: ASCII letters without case.
KTN_CAD_API bool cadNameEqual(const std::wstring& a, const std::wstring& b);
KTN_CAD_API std::wstring cadUpper(const std::wstring& s);
