// The border lines of a range.
#pragma once
#include "OfficeApi.h"

#include <office/Border.h>
#include <office/DispatchRef.h>
#include <office/RangeHandle.h>

namespace Excel {
class KTN_OFFICE_API Borders : public office::DispatchRef<office::RangeHandle> {
 public:
  Borders() = default;
  explicit Borders(std::shared_ptr<office::RangeHandle> range) : DispatchRef(std::move(range)) {}

  // One edge or inside line (xlEdgeLeft 7 ... xlInsideHorizontal 12).
  Border get_Item(long index) const;
  // Every edge and inside line at once.
  void put_LineStyle(long style);
  void put_Color(COLORREF color);
};
}  // namespace Excel
