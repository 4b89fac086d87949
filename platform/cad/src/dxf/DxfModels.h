#pragma once
// What every kind's reader says of a record's tags: which it interprets. The others are kept
// with the object and written back in place.
#include "DxfRecord.h"

class DxfModels {
 public:
  virtual ~DxfModels() = default;
  virtual bool models(const DxfRecord& r, const DxfTag& t) const = 0;
  // How many of the record's own groups from the k-th on the kind models as one whole (a hatch's
  // boundary), so they are not asked one by one; 0 to ask each.
  virtual size_t modelledRun(const DxfRecord& r, size_t k) const { return 0; }
};
