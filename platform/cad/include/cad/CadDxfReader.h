#pragma once
// Reads DXF drawings (R12 to R2018, ASCII) into a database, in the file's own code page.
// Binary DWG and binary DXF are refused with a message.
#include "CadApi.h"
#include <string>
#include "AcDbDatabase.h"

class KTN_CAD_API CadDxfReader {
 public:
  explicit CadDxfReader(AcDbDatabase* db) : m_db(db) {}
  Acad::ErrorStatus readFile(const ACHAR* fileName);
  Acad::ErrorStatus readString(const std::string& bytes);
  const std::wstring& error() const { return m_error; }

 private:
  AcDbDatabase* m_db;
  std::wstring m_error;
};
