#pragma once
// What every kind's reader says of a record's tags: which it interprets. The others are kept
// with the object and written back in place.
#include "DxfRecord.h"

class DxfModels {
 public:
  virtual ~DxfModels() = default;
  virtual bool models(const DxfRecord& r, const DxfTag& t) const = 0;
};
