#include "cad/CadDxfWriter.h"

#include <cstdio>

#include "database/CadSaveTarget.h"

#include "dxf/DxfDrawingWriter.h"
#include "dxf/DxfTagWriter.h"

Acad::ErrorStatus CadDxfWriter::writeString(std::string& out) {
  out.clear();
  DxfTagWriter tags(out);
  DxfDrawingWriter(m_db, tags).run();
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfWriter::writeFile(const ACHAR* fileName, int) {
  // Written beside the target and put in its place: a failed save leaves the old file whole.
  CadSaveTarget target(fileName ? fileName : L"");
  if (!target.open()) {
    m_error = target.error();
    return Acad::eFilerError;
  }
  // The writer hands the file whole chunks of its own buffer: each goes out in one write, not
  // through the file's small buffer in two.
  std::setvbuf(target.file(), nullptr, _IONBF, 0);
  std::string buffer;
  buffer.reserve(2 * DxfTagWriter::kFlushBytes);
  DxfTagWriter tags(buffer, target.file());
  DxfDrawingWriter writer(m_db, tags);
  if (!writer.run()) {
    if (writer.handlesSpent())
      m_error = L"无法写入文件: " + std::wstring(fileName ? fileName : L"") +
                L"（图形的句柄已用到最大值 FFFFFFFFFFFFFFFF，随对象写出的记录没有句柄可用）";
    else
      target.writingFailed(tags.writeError());
    if (m_error.empty()) m_error = target.error();
    return Acad::eFilerError;
  }
  if (!target.commit()) {
    m_error = target.error();
    return Acad::eFilerError;
  }
  return Acad::eOk;
}
