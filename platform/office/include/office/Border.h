// One edge or inside line of a range.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/RangeHandle.h>

namespace Excel {
class KTN_OFFICE_API Border : public office::DispatchRef<office::BorderHandle> {
 public:
  Border() = default;
  explicit Border(std::shared_ptr<office::BorderHandle> border) : DispatchRef(std::move(border)) {}

  long get_LineStyle() const;
  void put_LineStyle(long style);
  COLORREF get_Color() const;
  void put_Color(COLORREF color);
};
}  // namespace Excel
