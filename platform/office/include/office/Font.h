// The font of a range's cells.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/RangeHandle.h>

namespace Excel {
class KTN_OFFICE_API Font : public office::DispatchRef<office::RangeHandle> {
 public:
  Font() = default;
  explicit Font(std::shared_ptr<office::RangeHandle> range) : DispatchRef(std::move(range)) {}

  CString get_Name() const;
  void put_Name(const wchar_t* name);
  double get_Size() const;
  void put_Size(double size);
  // An RGB value as Windows writes it (0x00BBGGRR).
  COLORREF get_Color() const;
  void put_Color(COLORREF color);
};
}  // namespace Excel
