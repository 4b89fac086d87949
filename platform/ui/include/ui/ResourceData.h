// Resources a module carries as plain data in its file (the section
// "ktn_rsrc"), so that they can be read from a module file without loading it
// and without running any of its code. A record is a header and the bytes of
// a .bmp, .ico, .cur or .png file.
#pragma once
#include "UiApi.h"

#include <win/Types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktn::ui {

enum DataResourceType : uint32_t { kDataBitmap = 2, kDataIcon = 3, kDataCursor = 1 };

template <size_t N>
struct DataResourceRecord {
  char magic[4];
  uint32_t type;
  uint32_t id;
  uint32_t size;
  unsigned char bytes[N];
};

template <size_t N>
constexpr DataResourceRecord<N> MakeDataResource(uint32_t type, uint32_t id, const unsigned char (&bytes)[N]) {
  DataResourceRecord<N> r{{'K', 'R', 'E', 'S'}, type, id, static_cast<uint32_t>(N), {}};
  for (size_t i = 0; i < N; ++i) r.bytes[i] = bytes[i];
  return r;
}

struct DataResource_ {
  uint32_t type;
  uint32_t id;
  std::vector<unsigned char> bytes;
};

// Every record in the module file (empty when the file cannot be read or carries none).
KTN_UI_API std::vector<DataResource_> ReadDataResources(const std::wstring& moduleFile);

}  // namespace ktn::ui

// Declares a data resource of this module: KTN_DATA_RESOURCE(g_logo, ktn::ui::kDataBitmap, 130, kLogoBmpBytes);
#define KTN_DATA_RESOURCE(variable, type, id, bytes) \
  __attribute__((section("ktn_rsrc"), used)) constexpr auto variable = ::ktn::ui::MakeDataResource(type, id, bytes)
