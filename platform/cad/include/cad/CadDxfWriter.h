#pragma once
// Writes a database as DXF R2000 (AC1015) text in the ANSI_936 code page.
#include <string>
#include "AcDbDatabase.h"

class CadDxfWriter {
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
