// The DXF drawing reader: any bytes are read into a fresh database or refused
// with a message; refused, they are read again recovering; what was read is written back as
// R2000, and every entity read is asked its extents (hatch boundaries, proxies' graphics).
// The bytes are also cut into groups in pieces, as a large drawing is, however small they are
// (the pieces in turn on this thread: a thread per input would cost more than the reading):
// what comes out must be what one pass gives.
#include "FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <cad/AcDbDatabase.h>
#include <cad/AcDbEntity.h>
#include <cad/CadDxfReader.h>
#include <cad/CadDxfWriter.h>
#include "cad/AcDbStub.h"

#include "dxf/DxfTags.h"

namespace {

// What cutting the text gave.
struct Cut {
  bool ok = false;
  std::wstring error;
  std::vector<std::wstring> skipped;
  size_t records = 0, tags = 0;
  uint64_t maxHandle = 0;
  std::vector<DxfTag> groups;
};

Cut CutIn(std::string_view text, bool recover, unsigned pieces) {
  // One cutter per piece count, kept from input to input: its group buffer is
  // mapped once, not at every cut.
  static DxfTags cutters[5];
  DxfTags& tags = cutters[pieces];
  tags.setPieces(pieces, true);
  Cut c;
  c.ok = tags.read(text, recover, c.error, &c.skipped);
  if (c.ok) {
    c.records = tags.records();
    c.tags = tags.size();
    c.maxHandle = tags.maxHandle();
    c.groups.assign(tags.data(), tags.data() + tags.size());
  }
  return c;
}

bool Same(const Cut& a, const Cut& b) {
  if (a.ok != b.ok || a.error != b.error || a.skipped != b.skipped || a.records != b.records || a.tags != b.tags ||
      a.maxHandle != b.maxHandle)
    return false;
  for (size_t i = 0; i < a.groups.size(); ++i)
    if (a.groups[i].code != b.groups[i].code || a.groups[i].offset != b.groups[i].offset ||
        a.groups[i].length != b.groups[i].length)
      return false;
  return true;
}

// One way of cutting per input, chosen by its size (2 to 4 pieces, strict
// or recovering), so that each input costs one cut more than one pass; the
// inputs' sizes vary, so every way is taken.
void ExpectPiecesCutAsOnePass(std::string_view text) {
  const bool recover = (text.size() / 3) % 2 != 0;
  const unsigned pieces = 2 + static_cast<unsigned>(text.size() % 3);
  if (!Same(CutIn(text, recover, 1), CutIn(text, recover, pieces))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AcDbDatabase db(false, true);
  CadDxfReader reader(&db);
  std::string bytes(fuzz::Bytes(data, size));
  ExpectPiecesCutAsOnePass(bytes);
  if (reader.readString(bytes) != Acad::eOk) {
    reader.setRecover(true);
    if (reader.readString(bytes) != Acad::eOk) return 0;
  }
  std::string written;
  CadDxfWriter(&db).writeString(written);
  db.forEachSlot([](AcDbStub* s) {
    if (auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr) {
      AcDbExtents ext;
      e->getGeomExtents(ext);
    }
  });
  return 0;
}
