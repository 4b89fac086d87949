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
  // The last version given, as last(), and from now on which slot each later version goes to is
  // remembered (until then nothing is: reading a drawing gives each object a version, and most
  // runs never ask which slot had which). For a caller that will ask touchedSince.
  static unsigned long long remember();
  // The slots given the versions after `since` up to last(), in that order (a slot once each
  // time): false, with out left empty, when more were given than are remembered, or some of
  // them before remember() was first called.
  static bool touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out);
  // How many of the last versions are remembered with their slots.
  static constexpr unsigned kRemembered = 1u << 16;
};
