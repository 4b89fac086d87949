// A PNG written by a snapshot, read back for its pixels.
#pragma once

#include <ui/Afxwin.h>

#include "TestFiles.h"
#include "TestPaths.h"

#include <filesystem>
#include <string>

namespace ktntest {

// Decodes the file into a bitmap selected into a memory DC, so At reads pixels with GetPixel;
// Loaded() tells whether decoding worked.
class PictureFile {
 public:
  explicit PictureFile(const std::string& file) {
    std::string bytes = ReadAll(file);
    m_bitmap = ktn::ui::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    m_dc = CreateCompatibleDC(nullptr);
    if (m_bitmap) m_old = SelectObject(m_dc, m_bitmap);
  }
  ~PictureFile() {
    // The old object is selected back first, because GDI will not delete a bitmap still selected
    // into a DC.
    if (m_bitmap) SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  // Owns its bitmap and DC, which a copy would free twice.
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  bool Loaded() const { return m_bitmap != nullptr; }
  SIZE Size() const {
    BITMAP bm{};
    GetObjectW(m_bitmap, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
  }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

 private:
  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

// Where the tests' snapshots go: snapshots/<name> in the build folder.
inline std::string SnapshotFile(const char* name) {
  std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  // Created on each call so that a fresh build folder can take snapshots.
  std::filesystem::create_directories(out);
  return (out / name).string();
}

}  // namespace ktntest
