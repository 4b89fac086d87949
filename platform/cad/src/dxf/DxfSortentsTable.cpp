/*
 * Reads a SORTENTSTABLE's own tags into an AcDbSortentsTable as pairs of entity id and sort
 * handle, and writes the pairs back in their order. Handles are resolved to ids through the
 * reader.
 */
#include "DxfSortentsTable.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfValue.h"
#include "cad/AcDbSortentsTable.h"

using namespace DxfCode;

namespace {
enum : int { kBlock = 330, kEntity = 331, kSortHandle = 5 };
}

AcDbObject* DxfSortentsTable::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* table = new AcDbSortentsTable();
  std::vector<std::pair<AcDbObjectId, AcDbHandle>> entries;
  AcDbObjectId entity;
  bool haveEntity = false;
  for (const auto& t : r.tags()) {
    // Only the first 330 names the block.
    if (t.code == kBlock && table->blockId().isNull()) {
      table->setBlockId(in.idFor(r.valueOf(t)));
    } else if (t.code == kEntity) {
      entity = in.idFor(r.valueOf(t));
      haveEntity = true;
    } else if (t.code == kSortHandle && haveEntity) {
      const AcDbHandle sort = DxfValue::handle(r.valueOf(t));
      // A pair with a null entity or a null sort handle is dropped.
      if (!entity.isNull() && !sort.isNull()) entries.emplace_back(entity, sort);
      haveEntity = false;
    }
  }
  table->setEntries(std::move(entries));
  return table;
}

void DxfSortentsTable::write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const {
  auto* table = static_cast<const AcDbSortentsTable*>(o);
  DxfTagWriter& w = out.tags();
  out.objectStart("SORTENTSTABLE", table, h);
  w.str(kSubclass, "AcDbSortentsTable");
  w.handle(kBlock, table->blockId());
  for (const auto& e : table->entries()) {
    // Entries whose entity is null or erased are left out of the written table.
    if (e.first.isNull() || e.first.isErased()) continue;
    w.handle(kEntity, e.first);
    w.handle(kSortHandle, e.second);
  }
}

bool DxfSortentsTable::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kBlock, kEntity, kSortHandle}, {});
  return kModelled.has(t.code);
}
