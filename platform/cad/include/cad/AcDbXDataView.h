#pragma once
// A read-only view of an object's extended data where the object keeps it: the items are read
// one by one without a copy of the chain (xData() gives a copy the caller owns). The view is
// valid while its object is neither changed nor deleted.
#include "CadApi.h"
#include <memory>
#include <type_traits>
#include "AcResbuf.h"

class AcDbObject;

class KTN_CAD_API AcDbXDataView {
 public:
  AcDbXDataView() = default;
  explicit AcDbXDataView(const AcDbObject* object) : m_object(object) {}

  // The object whose data it is (null for the empty view).
  const AcDbObject* object() const { return m_object; }
  bool isEmpty() const;
  // Calls f(const resbuf*) for each item in order while f answers true (an item and its text are
  // valid during the call only); false when f stopped the walk.
  template <class F>
  bool forEachWhile(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    return walk([](const resbuf* item, void* context) -> bool { return (*static_cast<Fn*>(context))(item); },
                const_cast<void*>(static_cast<const void*>(std::addressof(f))));
  }
  // Whether the two show one block of items that the host keeps once for the objects given the
  // same data (they then hold the same items). Data held apart shares with nothing, itself
  // included, so a view that shares with itself shows such a block.
  bool sharesWith(const AcDbXDataView& other) const;

 private:
  bool walk(bool (*f)(const resbuf* item, void* context), void* context) const;

  const AcDbObject* m_object = nullptr;
};
