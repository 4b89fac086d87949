// Reads the worksheets of an .xlsx file into a workbook.
#pragma once
#include "OfficeApi.h"

#include <string>

#include <office/WorkbookModel.h>

namespace office::XlsxReader {
// False with a reason when the file is missing or not a workbook.
KTN_OFFICE_API bool Read(const std::wstring& path, WorkbookModel& book, std::string& error);
}  // namespace office::XlsxReader
