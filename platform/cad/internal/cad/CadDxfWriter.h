#pragma once
// Writes a database as DXF R2000 (AC1015) text in the ANSI_936 code page.
#include "cad/CadApi.h"
#include <string>
#include "cad/AcDbDatabase.h"

class KTN_CAD_API CadDxfWriter {
 public:
  explicit CadDxfWriter(AcDbDatabase* db) : m_db(db) {}
  Acad::ErrorStatus writeFile(const ACHAR* fileName, int precision = 16);
  // The whole drawing as bytes.
  Acad::ErrorStatus writeString(std::string& out);
  const std::wstring& error() const { return m_error; }

 private:
  AcDbDatabase* m_db;
  std::wstring m_error;
};
