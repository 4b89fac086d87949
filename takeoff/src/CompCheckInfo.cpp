#include "CompCheckInfo.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <set>
#include <unordered_map>

#include "AcDbUtils.h"
#include "CompInfoData.h"
#include "StringUtils.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbXDataView.h"

namespace {

CString FormatQuantity(double value) {
  TCHAR buffer[260] = L"";
  StringUtils::Double2String(value, static_cast<int>(CCompInfoData::GetSingleton().GetPrec()), buffer);
  return buffer;
}

// The type of a line's type name: "all" names and unknown names count as no type.
KTN::CompType TypeOfName(const CString& typeName) {
  const KTN::CompType eType = CCompInfoData::GetCompType(typeName);
  return eType == KTN::CompTypeAll ? KTN::CompTypeNone : eType;
}

}  // namespace

CCompCheckInfo::CCompCheckInfo() = default;

CCompCheckInfo::~CCompCheckInfo() = default;

AcApDocument* CCompCheckInfo::GetScannedDocument() const {
  return m_pScannedDoc && m_docChoices.hasData(m_pScannedDoc) ? m_pScannedDoc : nullptr;
}

CCompCheckChoices* CCompCheckInfo::Choices() {
  AcApDocument* doc = GetScannedDocument();
  return doc ? &m_docChoices.docData(doc) : nullptr;
}

bool CCompCheckInfo::Load(KTN::CompType eFilter, bool bRescan) {
  if (bRescan) {
    m_scanned.clear();
    m_linesByType.clear();
    m_shownLines.clear();
    m_eFilter = eFilter;
    AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
    AcDbDatabase* db = doc ? doc->database() : nullptr;
    m_lineIndex.clear();
    m_itemIndex.clear();
    m_watcher.Watch(nullptr);
    if (!ScanModelSpace(db)) return false;
    m_pScannedDoc = doc;
    m_watcher.Watch(db);
    m_docChoices.docData(doc);  // the document's choices live from its first scan on
    m_lineIndex.clear();
    m_itemIndex.clear();
    DropStaleChoices();
    Regroup();
  } else if (m_pScannedDoc && !GetScannedDocument()) {
    // The drawing scanned is gone, and its entities with it: nothing of it is shown any more.
    m_pScannedDoc = nullptr;
    m_eFilter = eFilter;
    m_linesByType.clear();
    m_shownLines.clear();
  } else if (eFilter != m_eFilter) {
    m_eFilter = eFilter;
    m_shownLines.clear();
    for (const auto& [eType, lines] : m_linesByType)
      if (m_eFilter == KTN::CompTypeAll || m_eFilter == eType)
        m_shownLines.insert(m_shownLines.end(), lines.begin(), lines.end());
  }
  RecomputeTotals();
  return true;
}

bool CCompCheckInfo::IsLineChanged(const CCompCheckLine& line) const {
  if (!m_watcher.HasChanges()) return false;
  for (const CCompCheckItem& item : line.items)
    for (const AcDbObjectId& id : item.entities)
      if (m_watcher.HasChanged(id)) return true;
  return false;
}

bool CCompCheckInfo::ScanModelSpace(AcDbDatabase* pDb) {
  if (!pDb) return false;
  AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, pDb, AcDb::kForRead);
  if (space.openStatus() != Acad::eOk) return false;
  // The item of each type and group with its component name, as met last: an entity with the
  // same three joins it without making its line's key or formatting its record.
  struct Met {
    CString name;
    size_t nLine = 0;
    size_t nItem = 0;
  };
  std::unordered_map<std::uint64_t, Met> met;
  CCompEntManager::Record read;
  // The entities of one take-off share the block their extended data is kept in: the record of
  // the block read last is not read again. Only data kept in such a block is remembered (it
  // shares with itself).
  AcDbXDataView lastData;
  CCompEntManager::Record lastRecord;
  bool lastRecorded = false;
  // The entities in the order of the space, erased ones passed over, each read where it stands.
  space->forEachEntity([&](AcDbObjectId id, const AcDbEntity* pEnt) {
    const AcDbXDataView data = pEnt->xDataView();
    const bool shared = data.sharesWith(lastData);
    bool bRecord = lastRecorded;
    if (!shared) {
      bRecord = CCompEntManager::ReadRecord(pEnt, read);
      if (data.sharesWith(data)) {
        lastData = data;
        lastRecorded = bRecord;
        if (bRecord) lastRecord = read;
      }
    }
    if (!bRecord) return true;
    const CCompEntManager::Record& record = shared ? lastRecord : read;
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(record.type)) << 32) |
                              static_cast<std::uint32_t>(record.group);
    auto found = met.find(key);
    if (found != met.end() && found->second.name == record.name) {
      m_scanned[found->second.nLine].items[found->second.nItem].entities.append(id);
      return true;
    }
    CCompEntManager::RecordView view;
    CCompEntManager::ViewOf(id, record, view);
    const auto [nLine, nItem] = AddRecordView(view);
    Met& entry = met[key];
    entry.name = record.name;
    entry.nLine = nLine;
    entry.nItem = nItem;
    return true;
  });
  return true;
}

std::pair<size_t, size_t> CCompCheckInfo::AddRecordView(const CCompEntManager::RecordView& view) {
  const CString key = view.typeName + view.compName;
  // The type name and the component name side by side are one key: "线构件" + "A" and "线构"
  // + "件A" cannot meet, as every type name has the same length.
  auto found = m_lineIndex.find(key);
  if (found == m_lineIndex.end()) {
    CCompCheckLine line;
    line.typeName = view.typeName;
    line.compName = view.compName;
    line.unitName = view.unitName;
    m_scanned.push_back(line);
    found = m_lineIndex.emplace(key, m_scanned.size() - 1).first;
  }
  const size_t nLine = found->second;
  CCompCheckLine& line = m_scanned[nLine];
  auto item = m_itemIndex.find({nLine, view.group});
  if (item == m_itemIndex.end()) {
    CCompCheckItem added;
    added.text.Format(L"%s=%s", FormatQuantity(view.total).GetString(), view.formula.GetString());
    added.quantity = view.total;
    added.formula = view.formula;
    added.group = view.group;
    line.items.push_back(added);
    item = m_itemIndex.emplace(std::make_pair(nLine, view.group), line.items.size() - 1).first;
  }
  line.items[item->second].entities.append(view.id);
  return {nLine, item->second};
}

void CCompCheckInfo::DropStaleChoices() {
  CCompCheckChoices* choices = Choices();
  if (!choices) return;
  std::set<CString> keys;
  std::set<int> groups;
  for (const CCompCheckLine& line : m_scanned) {
    keys.insert(line.Key());
    for (const CCompCheckItem& item : line.items) groups.insert(item.group);
  }
  std::erase_if(choices->lines, [&](const auto& choice) { return !keys.count(choice.first); });
  std::erase_if(choices->items, [&](const auto& choice) { return !groups.count(choice.first); });
}

void CCompCheckInfo::Regroup() {
  m_linesByType.clear();
  // The lines scanned go to their types as they are (each holds its groups' entities).
  for (CCompCheckLine& line : m_scanned) {
    const KTN::CompType eType = TypeOfName(line.typeName);
    m_linesByType[eType].push_back(std::move(line));
  }
  m_scanned.clear();
  m_shownLines.clear();
  for (auto& [eType, lines] : m_linesByType) {
    std::stable_sort(lines.begin(), lines.end(), [](const CCompCheckLine& a, const CCompCheckLine& b) {
      const int byType = StringUtils::StrCompare(a.typeName, b.typeName);
      if (byType != 0) return byType < 0;
      return StringUtils::StrCompare(a.compName, b.compName) < 0;
    });
    if (m_eFilter == KTN::CompTypeAll || m_eFilter == eType)
      m_shownLines.insert(m_shownLines.end(), lines.begin(), lines.end());
  }
}

void CCompCheckInfo::RecomputeTotals() {
  const CCompCheckChoices* choices = Choices();
  for (CCompCheckLine& line : m_shownLines) {
    if (choices) {
      auto found = choices->lines.find(line.Key());
      if (found != choices->lines.end()) line.exported = found->second;
    }
    line.total = 0;
    line.formula.Empty();
    for (CCompCheckItem& item : line.items) {
      if (choices) {
        auto found = choices->items.find(item.group);
        if (found != choices->items.end()) item.exported = found->second;
      }
      if (!item.exported) continue;
      if (!line.formula.IsEmpty() && item.quantity >= 0) line.formula += L"+";
      line.formula += item.formula;
      line.total += item.quantity;
    }
  }
}

void CCompCheckInfo::SetLineExport(int nLine, bool bExport) {
  if (nLine < 0 || nLine >= static_cast<int>(m_shownLines.size())) return;
  if (CCompCheckChoices* choices = Choices()) choices->lines[m_shownLines[nLine].Key()] = bExport;
  m_shownLines[nLine].exported = bExport;
  RecomputeTotals();
}

void CCompCheckInfo::SetItemExport(int nLine, int nItem, bool bExport) {
  if (nLine < 0 || nLine >= static_cast<int>(m_shownLines.size())) return;
  std::vector<CCompCheckItem>& items = m_shownLines[nLine].items;
  if (nItem < 0 || nItem >= static_cast<int>(items.size())) return;
  if (CCompCheckChoices* choices = Choices()) choices->items[items[nItem].group] = bExport;
  items[nItem].exported = bExport;
  RecomputeTotals();
}
