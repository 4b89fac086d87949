// A host selection set held for a scope and freed at its end. It cannot be copied: two
// holders would free one set twice.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcEd.h"

class AFX_EXT_CLASS AutoFreeSelEnt {
 public:
  AutoFreeSelEnt();
  explicit AutoFreeSelEnt(const ads_name ss);
  explicit AutoFreeSelEnt(const AcDbObjectIdArray& ids);
  AutoFreeSelEnt(const AutoFreeSelEnt&) = delete;
  AutoFreeSelEnt& operator=(const AutoFreeSelEnt&) = delete;
  virtual ~AutoFreeSelEnt();

  operator Adesk::LongPtr*() { return m_ss; }
  operator const Adesk::LongPtr*() const { return m_ss; }
  // Appends the ids of the live members; true when the array then holds as many ids as the set.
  bool AsArray(AcDbObjectIdArray& ids) const;

 private:
  ads_name m_ss;
};
