#pragma once
// Scoped access to a symbol table, opened by id or as the table of its kind in a database.
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"

template <class T>
class AcDbSymbolTablePointer : public AcDbObjectPointer<T> {
 public:
  AcDbSymbolTablePointer() = default;
  AcDbSymbolTablePointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
      : AcDbObjectPointer<T>(id, mode, openErased) {}
  AcDbSymbolTablePointer(AcDbDatabase* db, AcDb::OpenMode mode) { open(db, mode); }

  using AcDbObjectPointer<T>::open;
  // Opens the database's table of this kind; eNoDatabase without a database.
  Acad::ErrorStatus open(AcDbDatabase* db, AcDb::OpenMode mode) {
    this->closeHeld();
    if (!db) return this->m_status = Acad::eNoDatabase;
    return this->m_status = db->getSymbolTable(this->m_obj, mode);
  }
};

typedef AcDbSymbolTablePointer<AcDbBlockTable> AcDbBlockTablePointer;
typedef AcDbSymbolTablePointer<AcDbLayerTable> AcDbLayerTablePointer;
typedef AcDbSymbolTablePointer<AcDbLinetypeTable> AcDbLinetypeTablePointer;
typedef AcDbSymbolTablePointer<AcDbTextStyleTable> AcDbTextStyleTablePointer;
typedef AcDbSymbolTablePointer<AcDbDimStyleTable> AcDbDimStyleTablePointer;
typedef AcDbSymbolTablePointer<AcDbRegAppTable> AcDbRegAppTablePointer;
typedef AcDbSymbolTablePointer<AcDbViewTable> AcDbViewTablePointer;
typedef AcDbSymbolTablePointer<AcDbViewportTable> AcDbViewportTablePointer;
