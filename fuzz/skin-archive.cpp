// Skin archives: the input is the archive of a skin beside a small default
// skin. The skin is loaded, every entry it names is asked for as an image
// (read, checked and decoded, or served from the default skin), the skin list
// reads its description, and the service goes back to the default skin.
// Whatever the archive holds, an image asked for is never null.
#include "FuzzSupport.h"

#include <SkinArchive.h>
#include <SkinInfo.h>

#include <cstdio>

namespace {

// The default skin: one picture, a 1 x 1 PNG.
const char kPixelPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\xd0\x08\x58"
    "\xf0\x1f\x00\x03\xd4\x02\x18\x90\x26\x4b\xc4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

std::string StoredZip(const std::string& name, const std::string& bytes);

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::fs::create_directories(fuzz::ScratchFolder() / "skin" / "default");
  fuzz::fs::create_directories(fuzz::ScratchFolder() / "skin" / "fuzz");
  fuzz::WriteFile(fuzz::ScratchFolder() / "skin" / "default" / "default.ui",
                  StoredZip("a.png", std::string(kPixelPng, sizeof kPixelPng - 1)));
}

void Le(std::string& out, unsigned long v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

unsigned long Crc(const std::string& bytes) {
  unsigned long crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFF;
}

std::string StoredZip(const std::string& name, const std::string& bytes) {
  std::string out, head;
  Le(head, 10, 2);
  Le(head, 0, 2);
  Le(head, 0, 2);
  Le(head, 0, 4);
  Le(head, Crc(bytes), 4);
  Le(head, bytes.size(), 4);
  Le(head, bytes.size(), 4);
  Le(head, name.size(), 2);
  Le(head, 0, 2);
  Le(out, 0x04034b50, 4);
  out += head + name + bytes;
  size_t directory = out.size();
  Le(out, 0x02014b50, 4);
  Le(out, 10, 2);
  out += head;
  Le(out, 0, 8);
  Le(out, 0, 4);
  Le(out, 0, 4);
  out += name;
  size_t end = out.size();
  Le(out, 0x06054b50, 4);
  Le(out, 0, 4);
  Le(out, 1, 2);
  Le(out, 1, 2);
  Le(out, end - directory, 4);
  Le(out, directory, 4);
  Le(out, 0, 2);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  fuzz::WriteFile(fuzz::ScratchFolder() / "skin" / "fuzz" / "fuzz.ui", fuzz::Bytes(data, size));
  CSkinInfo service(fuzz::Wide(fuzz::ScratchFolder()).c_str());
  CSkinArchive archive;
  std::vector<CString> names;
  if (archive.OpenBytes(std::string(fuzz::Bytes(data, size)))) names = archive.GetEntryNames();
  service.LoadSkin(L"fuzz");
  names.push_back(L"a.png");
  for (const CString& name : names) {
    if (!service.GetImage(name)) {
      std::fprintf(stderr, "skin service: a null image\n");
      std::abort();
    }
  }
  service.GetSkinList();
  service.LoadDefaultSkin();
  return 0;
}
