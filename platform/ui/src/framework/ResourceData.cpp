// Reading the "ktn_rsrc" section of an ELF module file.
#include <ui/ResourceData.h>

#include <win/Module.h>
#include <win/Paths.h>

#include <cstring>
#include <fstream>

namespace ktn::ui {

namespace {

// Reads sizeof(T) raw bytes at an absolute offset; returns false if the stream cannot supply them
// all.
template <class T>
bool ReadAt(std::ifstream& f, uint64_t offset, T& out) {
  f.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(f.read(reinterpret_cast<char*>(&out), sizeof out));
}

// The 64-bit ELF header layout, read in host byte order with no conversion.
struct Elf64Header {
  unsigned char ident[16];
  uint16_t type, machine;
  uint32_t version;
  uint64_t entry, phoff, shoff;
  uint32_t flags;
  uint16_t ehsize, phentsize, phnum, shentsize, shnum, shstrndx;
};
struct Elf64Section {
  uint32_t name, type;
  uint64_t flags, addr, offset, size;
  uint32_t link, info;
  uint64_t addralign, entsize;
};

}  // namespace

std::vector<DataResource_> ReadDataResources(const std::wstring& moduleFile) {
  std::vector<DataResource_> out;
  std::ifstream f(ktn::paths::Native(moduleFile), std::ios::binary);
  if (!f) return out;
  Elf64Header h{};
  // Rejects files that lack the ELF magic or whose class byte is not 2, the 64-bit class.
  if (!ReadAt(f, 0, h) ||
      std::memcmp(h.ident,
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      h.ident[4] != 2)
    return out;
  // Section entries must match this struct's size and the section-name table index must be in
  // range; otherwise nothing is read.
  if (h.shentsize != sizeof(Elf64Section) || h.shstrndx >= h.shnum) return out;
  Elf64Section names{};
  if (!ReadAt(f, h.shoff + uint64_t(h.shstrndx) * h.shentsize, names)) return out;
  for (uint16_t i = 0; i < h.shnum; ++i) {
    Elf64Section s{};
    if (!ReadAt(f, h.shoff + uint64_t(i) * h.shentsize, s)) return out;
    char name[16] = {};
    // Only the first 15 bytes of a name are read, so longer names never equal ktn_rsrc.
    f.seekg(static_cast<std::streamoff>(names.offset + s.name));
    f.read(name, sizeof name - 1);
    // A ktn_rsrc section larger than 64 MiB is skipped.
    if (std::strcmp(name, "ktn_rsrc") != 0 || s.size > (64u << 20)) continue;
    std::vector<unsigned char> data(s.size);
    f.seekg(static_cast<std::streamoff>(s.offset));
    if (!f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return out;
    size_t p = 0;
    // Each record is a 16-byte header (KRES, type, id, size) followed by its data padded to 4
    // bytes; anything else is stepped over one 4-byte word at a time.
    while (p + 16 <= data.size()) {
      if (std::memcmp(data.data() + p, "KRES", 4) != 0) {
        p += 4;  // padding between records
        continue;
      }
      uint32_t type, id, size;
      std::memcpy(&type, data.data() + p + 4, 4);
      std::memcpy(&id, data.data() + p + 8, 4);
      std::memcpy(&size, data.data() + p + 12, 4);
      // A size that runs past the section's end stops this section's scan; records already found
      // are kept.
      if (size > data.size() - p - 16) break;
      out.push_back(
          DataResource_{type, id, std::vector<unsigned char>(data.begin() + p + 16, data.begin() + p + 16 + size)});
      // For size 5 the next record begins 16 + 8 = 24 bytes on.
      p += 16 + ((size + 3) & ~size_t(3));
    }
  }
  return out;
}

}  // namespace ktn::ui
