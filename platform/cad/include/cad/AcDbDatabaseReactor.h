// What an application hears of the objects of one drawing (AcDbDatabase::addReactor): an object
// added, an object closed after it was open for write (modified), an object erased or brought
// back, and the drawing going. The object is the one in the drawing, open or just closed; a reactor reads it, it does
// not open it for write or erase it. Changes given back by undo are not told.
#pragma once
#include "CadApi.h"

class AcDbDatabase;
class AcDbObject;

class KTN_CAD_API AcDbDatabaseReactor {
 public:
  virtual ~AcDbDatabaseReactor();
  virtual void objectAppended(const AcDbDatabase* db, const AcDbObject* obj);
  virtual void objectModified(const AcDbDatabase* db, const AcDbObject* obj);
  virtual void objectErased(const AcDbDatabase* db, const AcDbObject* obj, bool erased);
  // The drawing is being destroyed; the reactor is no longer listed with it.
  virtual void goodbye(const AcDbDatabase* db);
};
