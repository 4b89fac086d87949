/*
 * Saves a database to a file through the database's saveAs, after refusing a null database or file
 * name.
 */
#include "cad/AcDbSaveAs.h"

#include "cad/AcDbDatabase.h"

Acad::ErrorStatus acdbSaveAs2000(AcDbDatabase* db, const ACHAR* fileName) {
  if (!db || !fileName) return Acad::eInvalidInput;
  return db->saveAs(fileName);
}
