#pragma once
// The storage slot an object id names: the object, its handle, its erased flag and who has it open.
#include "CadApi.h"
#include "AcDbHandle.h"

class AcDbDatabase;
class AcDbObject;

// Owned by its database; never moves.
struct KTN_CAD_API AcDbStub {
  AcDbDatabase* db = nullptr;
  AcDbHandle handle;
  AcDbObject* object = nullptr;  // owned
  int readers = 0;
  bool erased = false;
  bool writer = false;
};
