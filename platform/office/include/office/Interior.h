// The fill of a range's cells.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/RangeHandle.h>

namespace Excel {
class KTN_OFFICE_API Interior : public office::DispatchRef<office::RangeHandle> {
 public:
  Interior() = default;
  explicit Interior(std::shared_ptr<office::RangeHandle> range) : DispatchRef(std::move(range)) {}

  // An RGB value as Windows writes it (0x00BBGGRR); white when not filled.
  COLORREF get_Color() const;
  void put_Color(COLORREF color);
};
}  // namespace Excel
