// The page setup of a worksheet.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/SheetModel.h>

namespace Excel {
class KTN_OFFICE_API PageSetup : public office::DispatchRef<office::SheetModel> {
 public:
  PageSetup() = default;
  explicit PageSetup(std::shared_ptr<office::SheetModel> sheet) : DispatchRef(std::move(sheet)) {}

  long get_PaperSize() const;
  void put_PaperSize(long size);
  long get_Orientation() const;
  void put_Orientation(long orientation);
};
}  // namespace Excel
