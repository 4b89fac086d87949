/*
 * Page settings of a sheet. Every call first checks that the sheet still belongs to a live
 * workbook, and each setter marks that workbook changed. Paper sizes are accepted from 1 to 255,
 * and orientation only as 1 or 2.
 */
#include <office/PageSetup.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"

namespace Excel {
long PageSetup::get_PaperSize() const {
  office::ExcelChecks::Sheet(Target());
  return Target().PaperSize();
}

void PageSetup::put_PaperSize(long size) {
  office::ExcelChecks::Sheet(Target());
  if (size < 1 || size > 255) office::ExcelChecks::Refuse(L"无法设置纸张大小。");
  Target().SetPaperSize(int(size));
  Target().Book()->SetSaved(false);
}

long PageSetup::get_Orientation() const {
  office::ExcelChecks::Sheet(Target());
  return Target().Orientation();
}

void PageSetup::put_Orientation(long orientation) {
  office::ExcelChecks::Sheet(Target());
  if (orientation != 1 && orientation != 2) office::ExcelChecks::Refuse(L"无法设置纸张方向。");
  Target().SetOrientation(int(orientation));
  Target().Book()->SetSaved(false);
}
}  // namespace Excel
