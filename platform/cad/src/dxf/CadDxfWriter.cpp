#include "cad/CadDxfWriter.h"

#include <cstdio>
#include <win/Paths.h>

#include "dxf/DxfDrawingWriter.h"
#include "dxf/DxfTagWriter.h"

Acad::ErrorStatus CadDxfWriter::writeString(std::string& out) {
  out.clear();
  DxfTagWriter tags(out);
  DxfDrawingWriter(m_db, tags).run();
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfWriter::writeFile(const ACHAR* fileName, int) {
  // Written beside the target and renamed over it: a failed save leaves the old file whole.
  std::string target = ktn::paths::Native(fileName ? fileName : L""), tmp = target + ".ktn-tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    m_error = L"无法写入文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFilerError;
  }
  std::string buffer;
  buffer.reserve(2 * DxfTagWriter::kFlushBytes);
  DxfTagWriter tags(buffer, f);
  bool ok = DxfDrawingWriter(m_db, tags).run();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::remove(tmp.c_str());
    m_error = L"无法写入文件: " + std::wstring(fileName ? fileName : L"");
    return Acad::eFilerError;
  }
  return Acad::eOk;
}
