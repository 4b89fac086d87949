// The .xlsx reader: the input is a workbook file, read into a fresh workbook
// whose cells are then walked.
#include "FuzzSupport.h"

#include <office/SheetModel.h>
#include <office/WorkbookModel.h>
#include <office/XlsxReader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("book.xlsx", fuzz::Bytes(data, size));
  auto book = std::make_shared<office::WorkbookModel>(std::weak_ptr<office::ExcelInstance>(), L"fuzz");
  std::string error;
  if (!office::XlsxReader::Read(file, *book, error)) return 0;
  size_t cells = 0;
  for (const auto& sheet : book->Sheets())
    for (const auto& [at, cell] : sheet->Cells()) {
      sheet->FormatAt(at.first, at.second);
      ++cells;
    }
  return cells == size_t(-1);
}
