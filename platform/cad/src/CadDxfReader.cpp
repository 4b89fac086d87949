#include "cad/CadDxfReader.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <win/Paths.h>

#include "dxf/DxfDrawingReader.h"

Acad::ErrorStatus CadDxfReader::readString(const std::string& bytes) {
  m_error.clear();
  std::string_view data(bytes);
  if (data.size() >= 6 && data.substr(0, 4) == "AC10" && std::isdigit((unsigned char)data[4])) {
    m_error = L"无法打开二进制 DWG 图形文件（仅支持 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  if (data.substr(0, 18) == "AutoCAD Binary DXF") {
    m_error = L"无法打开二进制 DXF 文件（仅支持文本 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  if (data.size() >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB &&
      (unsigned char)data[2] == 0xBF)
    data.remove_prefix(3);
  DxfDrawingReader reader(m_db, data);
  if (!reader.tokenize(m_error)) return Acad::eDwgNotRecognized;
  reader.run();
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfReader::readFile(const ACHAR* fileName) {
  FILE* f = std::fopen(ktn::paths::Native(fileName ? fileName : L"").c_str(), "rb");
  if (!f) {
    m_error = L"找不到图形文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFileNotFound;
  }
  // Read in one piece of the file's size: growing a buffer would hold two copies at once.
  std::string data;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size > 0) {
      data.resize((size_t)size);
      data.resize(std::fread(data.data(), 1, (size_t)size, f));
    }
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  return readString(data);
}
