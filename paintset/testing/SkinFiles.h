// Pictures and skin archives made by tests: PNG bytes drawn pixel by pixel
// and zip archives written entry by entry, including the damaged kinds (a
// size that lies, an archive cut short), and skin folders laid out on disk.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace skintest {

// 0xAARRGGBB
using Pixel = uint32_t;

inline void PutBe32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// A PNG picture (8-bit RGBA, not interlaced) of rows already filtered.
inline std::string PngOfRows(int width, int height, const std::string& raw) {
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
            Z_BEST_SPEED);
  packed.resize(packedSize);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&](const char* type, const std::string& data) {
    PutBe32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBe32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

// A PNG picture (8-bit RGBA, not interlaced).
inline std::string Png(int width, int height, const std::function<Pixel(int x, int y)>& at) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < width; ++x) {
      Pixel p = at(x, y);
      raw.push_back(static_cast<char>(p >> 16));
      raw.push_back(static_cast<char>(p >> 8));
      raw.push_back(static_cast<char>(p));
      raw.push_back(static_cast<char>(p >> 24));
    }
  }
  return PngOfRows(width, height, raw);
}

// A transparent PNG picture of that size: small as a file however large as a picture.
inline std::string BlankPng(int width, int height) {
  return PngOfRows(width, height, std::string(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1), '\0'));
}

inline std::string SolidPng(int width, int height, Pixel colour) {
  return Png(width, height, [=](int, int) { return colour; });
}

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool deflate = true;
  // When set, the size the archive declares for the unpacked entry.
  int64_t declaredSize = -1;
};

inline void PutLe(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string RawDeflate(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A zip archive of the entries (names in UTF-8, flagged as such).
inline std::string Zip(const std::vector<ZipEntry>& entries) {
  std::string out, directory;
  for (const ZipEntry& e : entries) {
    std::string data = e.deflate ? RawDeflate(e.bytes) : e.bytes;
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), e.bytes.size()));
    uint64_t size = e.declaredSize >= 0 ? static_cast<uint64_t>(e.declaredSize) : e.bytes.size();
    uint32_t offset = static_cast<uint32_t>(out.size());
    auto common = [&](std::string& h) {
      PutLe(h, 20, 2);                  // version needed
      PutLe(h, 0x800, 2);               // UTF-8 names
      PutLe(h, e.deflate ? 8 : 0, 2);   // method
      PutLe(h, 0, 4);                   // time and date
      PutLe(h, crc, 4);
      PutLe(h, data.size(), 4);
      PutLe(h, size, 4);
      PutLe(h, e.name.size(), 2);
      PutLe(h, 0, 2);  // extra
    };
    PutLe(out, 0x04034b50, 4);
    common(out);
    out += e.name;
    out += data;
    PutLe(directory, 0x02014b50, 4);
    PutLe(directory, 20, 2);  // made by
    common(directory);
    PutLe(directory, 0, 2);  // comment
    PutLe(directory, 0, 2);  // disk
    PutLe(directory, 0, 2);  // internal attributes
    PutLe(directory, 0, 4);  // external attributes
    PutLe(directory, offset, 4);
    directory += e.name;
  }
  uint32_t at = static_cast<uint32_t>(out.size());
  out += directory;
  PutLe(out, 0x06054b50, 4);
  PutLe(out, 0, 4);
  PutLe(out, entries.size(), 2);
  PutLe(out, entries.size(), 2);
  PutLe(out, directory.size(), 4);
  PutLe(out, at, 4);
  PutLe(out, 0, 2);
  return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lays out skin\<name>\<name>.ui below a program folder.
inline std::filesystem::path WriteSkin(const std::filesystem::path& programFolder, const std::string& name,
                                       const std::vector<ZipEntry>& entries) {
  std::filesystem::path archive = programFolder / "skin" / name / (name + ".ui");
  WriteFile(archive, Zip(entries));
  return archive;
}

}  // namespace skintest
