// Writes a workbook as an .xlsx file.
#pragma once
#include "OfficeApi.h"

#include <string>

#include <office/WorkbookModel.h>

namespace office::XlsxWriter {
// False with a reason when the file could not be written.
KTN_OFFICE_API bool Write(const WorkbookModel& book, const std::string& nativePath, std::string& error);
// Automation colours are 0x00BBGGRR; the file's are 0xRRGGBB.
KTN_OFFICE_API unsigned int ToFileColor(COLORREF color);
}  // namespace office::XlsxWriter
