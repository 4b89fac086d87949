#pragma once
// The draw order of a block's entities: kept in the block's extension dictionary under
// "ACAD_SORTENTS". An entity is drawn in the order of its sort handle, which is its own handle
// unless the table gives it another one.
#include "CadApi.h"
#include <utility>
#include <vector>
#include "AcDbHandle.h"
#include "AcDbObject.h"

class KTN_CAD_API AcDbSortentsTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSortentsTable)
  ACDB_DUPLICATE(AcDbSortentsTable)
  AcDbSortentsTable() = default;

  // The block whose entities the table orders.
  AcDbObjectId blockId() const { return m_block; }
  Acad::ErrorStatus setBlockId(AcDbObjectId id) {
    m_block = id;
    return Acad::eOk;
  }
  // The entities drawn last (on top) or first, in their present order among themselves; ids
  // that are no entities of the block are passed over (eInvalidInput when none is).
  Acad::ErrorStatus moveToTop(const AcDbObjectIdArray& ids);
  Acad::ErrorStatus moveToBottom(const AcDbObjectIdArray& ids);
  // Every entity of the block (erased ones left out) in the order they are drawn.
  Acad::ErrorStatus getFullDrawOrder(AcDbObjectIdArray& ids, Adesk::UInt8 honorSortentsMask = 0) const;

  // The host's side: the entities with a sort handle other than their own.
  const std::vector<std::pair<AcDbObjectId, AcDbHandle>>& entries() const { return m_entries; }
  void setEntries(std::vector<std::pair<AcDbObjectId, AcDbHandle>> entries) { m_entries = std::move(entries); }

 private:
  Acad::ErrorStatus move(const AcDbObjectIdArray& ids, bool toTop);
  AcDbObjectId m_block;
  std::vector<std::pair<AcDbObjectId, AcDbHandle>> m_entries;
};
