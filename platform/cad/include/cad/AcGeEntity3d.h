#pragma once
// The root of the geometric entities: a kind, the kinds it belongs to, and a copy.
#include "CadApi.h"
#include "AcGe.h"

class KTN_CAD_API AcGeEntity3d {
 public:
  virtual ~AcGeEntity3d() = default;
  virtual AcGe::EntityId type() const = 0;
  // True for the entity's own kind and every kind it derives from.
  bool isKindOf(AcGe::EntityId id) const;
  // A new copy of the same kind; the caller deletes it.
  virtual AcGeEntity3d* copy() const = 0;

 protected:
  AcGeEntity3d() = default;
  AcGeEntity3d(const AcGeEntity3d&) = default;
  AcGeEntity3d& operator=(const AcGeEntity3d&) = default;
};
