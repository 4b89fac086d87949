#pragma once
// Scoped access to a symbol table record, opened by id or by its name in the database's table
// of its kind.
#include "AcDbSymbolTablePointer.h"

// The table that holds records of a kind.
template <class R>
struct AcDbSymbolTableOf;
template <>
struct AcDbSymbolTableOf<AcDbBlockTableRecord> {
  typedef AcDbBlockTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbLayerTableRecord> {
  typedef AcDbLayerTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbLinetypeTableRecord> {
  typedef AcDbLinetypeTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbTextStyleTableRecord> {
  typedef AcDbTextStyleTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbDimStyleTableRecord> {
  typedef AcDbDimStyleTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbRegAppTableRecord> {
  typedef AcDbRegAppTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbViewTableRecord> {
  typedef AcDbViewTable Table;
};
template <>
struct AcDbSymbolTableOf<AcDbViewportTableRecord> {
  typedef AcDbViewportTable Table;
};

template <class R>
class AcDbSymbolTableRecordPointer : public AcDbObjectPointer<R> {
 public:
  AcDbSymbolTableRecordPointer() = default;
  AcDbSymbolTableRecordPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
      : AcDbObjectPointer<R>(id, mode, openErased) {}
  AcDbSymbolTableRecordPointer(const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode, bool openErased = false) {
    open(name, db, mode, openErased);
  }

  using AcDbObjectPointer<R>::open;
  // Looks the name up in the table (read for the lookup only, closed again), then opens the
  // record: the status is the table's refusal, eKeyNotFound, or the record's open status.
  Acad::ErrorStatus open(const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode, bool openErased = false) {
    this->closeHeld();
    AcDbObjectId id;
    {
      AcDbSymbolTablePointer<typename AcDbSymbolTableOf<R>::Table> table(db, AcDb::kForRead);
      if (table.openStatus() != Acad::eOk) return this->m_status = table.openStatus();
      Acad::ErrorStatus es = table->getAt(name, id, openErased);
      if (es != Acad::eOk) return this->m_status = es;
    }
    return this->m_status = acdbOpenObject(this->m_obj, id, mode, openErased);
  }
};

typedef AcDbSymbolTableRecordPointer<AcDbBlockTableRecord> AcDbBlockTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbLayerTableRecord> AcDbLayerTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbLinetypeTableRecord> AcDbLinetypeTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbTextStyleTableRecord> AcDbTextStyleTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbDimStyleTableRecord> AcDbDimStyleTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbRegAppTableRecord> AcDbRegAppTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbViewTableRecord> AcDbViewTableRecordPointer;
typedef AcDbSymbolTableRecordPointer<AcDbViewportTableRecord> AcDbViewportTableRecordPointer;
