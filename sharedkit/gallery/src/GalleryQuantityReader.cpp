/*
 * Counts the model-space block references whose block names parse as gallery names, keeping one
 * entry per block table record. It then lists the entries of one class sorted by item name.
 * ReadQuantities fills m_items, and it must run before GetClassQuantities reads that map.
 */
#include "GalleryQuantityReader.h"

#include "cad/AcDbBlockReference.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"

#include <algorithm>

#include "AcDbUtils.h"
#include "GalleryNames.h"
#include "StringUtils.h"

CGalleryQuantityReader::CGalleryQuantityReader(AcDbDatabase* pDb)
    : m_pDb(pDb ? pDb : acdbHostApplicationServices()->workingDatabase()) {}

bool CGalleryQuantityReader::ReadQuantities() {
  m_items.clear();
  AcDbObjectIdArray ids;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbBlockReference::desc(), ids, m_pDb);
  for (const AcDbObjectId& id : ids) {
    AcDbObjectId blockId;
    {
      // The reference is closed at the end of this scope, before the block record's name is read.
      AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
      if (ref.openStatus() != Acad::eOk) continue;
      blockId = ref->blockTableRecord();
    }
    CString name, cls, item;
    if (AcDbUtils::GetBlkTblRcdName(blockId, name) != Acad::eOk) continue;
    if (!GalleryNames::IsGalleryBlockName(name) || !GalleryNames::GetGalleryBlockClass(name, cls) ||
        !GalleryNames::GetGalleryBlockItem(name, item))
      continue;
    // Entries are keyed by block record, so three references to the same block give a single entry
    // with nCount 3.
    auto it = m_items.find(blockId);
    if (it == m_items.end()) {
      CGalleryQuantityItem entry;
      entry.blockId = blockId;
      entry.strClass = cls;
      entry.strItem = item;
      entry.nCount = 1;
      m_items.emplace(blockId, entry);
    } else {
      ++it->second.nCount;
    }
  }
  return true;
}

int CGalleryQuantityReader::GetClassQuantities(LPCTSTR lpszClass, std::vector<CGalleryQuantityItem>& items) const {
  items.clear();
  for (const auto& [id, entry] : m_items)
    if (entry.strClass.CompareNoCase(lpszClass ? lpszClass : _T("")) == 0) items.push_back(entry);
  // The stable sort keeps map order among equal item names.
  std::stable_sort(items.begin(), items.end(), [](const CGalleryQuantityItem& a, const CGalleryQuantityItem& b) {
    return StringUtils::StrCompare(a.strItem, b.strItem) < 0;
  });
  return (int)items.size();
}
