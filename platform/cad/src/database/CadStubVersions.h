#pragma once
// The versions given to the objects' slots (AcDbStub::version), one number after another for
// the whole program, and which slot was given each of the last of them: what was worked out
// from many objects can be brought up to date by looking at the slots given a version since,
// rather than at every object.
#include <vector>

#include "cad/CadApi.h"
#include "cad/AcDbStub.h"

struct AcDbStub;

class KTN_CAD_API CadStubVersions {
 public:
  // The next version, given to the slot (by AcDbStub::touch).
  static unsigned long long give(const AcDbStub* s);
  // The last version given: while it stays the same no object anywhere was stored, opened for
  // change, erased or given back by undo.
  static unsigned long long last();
  // The slots given the versions after `since` up to last(), in that order (a slot once each
  // time): false, with out left empty, when more were given than are remembered.
  static bool touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out);
  // How many of the last versions are remembered with their slots.
  static constexpr unsigned kRemembered = 1u << 16;
};
