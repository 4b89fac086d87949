#pragma once
// The storage slot an object id names: the object, its handle, its erased flag and who has it open.
#include "cad/CadApi.h"
#include <deque>
#include "cad/AcDbDatabase.h"
#include "cad/AcDbHandle.h"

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
  // Where an entity was last known to stand in its block's list of entities: a hint the block
  // checks before it trusts it, kept so that finding an entity's neighbours takes no search.
  unsigned listIndex = 0;
  // When the object was added to its database: later additions have larger numbers (0 for a
  // slot named by a handle whose object has not come yet).
  unsigned added = 0;
  // A number no other state of any object has had: renewed (touch) whenever the object is
  // stored, opened for change or given back by undo, so that what was worked out from the
  // object can be kept while this number stays the same.
  unsigned long long version = 0;
  void touch();
};

#include "cad/CadStubStore.h"

// The slots of a database in the order they were made.
template <class F>
void AcDbDatabase::forEachSlot(F f) const {
  m_stubs->forEach([&](const AcDbStub* s) { f(const_cast<AcDbStub*>(s)); });
}
