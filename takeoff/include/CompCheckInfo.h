// The data of the component check window: the take-off records of model space gathered into
// lines per component type and component name, the lines of the type filter in display order,
// and the user's export choices.
//
// The export choices outlive every rescan and refilter. They belong to the document that was
// scanned: each document keeps its own, they go with the document, and a rescan drops the
// choices of lines and groups its drawing no longer holds.
#pragma once

#include <map>
#include <vector>

#include <win/Platform.h>

#include "CompCheckChoices.h"
#include "CompCheckLine.h"
#include "CompCheckWatcher.h"
#include "CompEntManager.h"
#include "KTN.h"
#include "TooltipDataManager.h"
#include "cad/AcApDocManager.h"

class AFX_EXT_CLASS CCompCheckInfo {
 public:
  CCompCheckInfo();
  virtual ~CCompCheckInfo();
  CCompCheckInfo(const CCompCheckInfo&) = delete;
  CCompCheckInfo& operator=(const CCompCheckInfo&) = delete;

  // With rescan: drops every line, keeps the filter and reads every record of the current
  // document's model space; false when model space cannot be listed (no lines are left then).
  // Without rescan: only the shown lines are rebuilt for the filter; the lines of a document that
  // has been closed since its scan are dropped. Then the totals follow the choices.
  bool Load(KTN::CompType eFilter, bool bRescan);

  // Stores a choice and recomputes the totals. Indexes are those of the shown lines and of the
  // items of a line; an index out of range changes nothing.
  void SetLineExport(int nLine, bool bExport);
  void SetItemExport(int nLine, int nItem, bool bExport);

  KTN::CompType GetFilter() const { return m_eFilter; }
  const std::vector<CCompCheckLine>& GetShownLines() const { return m_shownLines; }
  const std::map<KTN::CompType, std::vector<CCompCheckLine>>& GetLinesByType() const { return m_linesByType; }
  // The document whose drawing the lines come from; null before the first scan and once that
  // document is gone.
  AcApDocument* GetScannedDocument() const;

  // Whether an entity of the line was erased, brought back or changed in the drawing since the
  // scan: its total may no longer hold until a rescan.
  bool IsLineChanged(const CCompCheckLine& line) const;
  // Whether any entity of the scanned drawing changed since the scan.
  bool HasDrawingChanged() const { return m_watcher.HasChanges(); }
  // Called for the first change after a scan (while a command runs: the callee only takes note).
  void SetOnDrawingChanged(std::function<void()> onChanged) { m_watcher.SetOnFirstChange(std::move(onChanged)); }

 private:
  // Reads every record of the database's model space into the scanned lines; false when model
  // space cannot be listed.
  bool ScanModelSpace(AcDbDatabase* pDb);
  // Puts one record of the scan into the line of its type and name, in the item of its group;
  // the indexes of that line and item.
  std::pair<size_t, size_t> AddRecordView(const CCompEntManager::RecordView& view);
  void Regroup();
  void RecomputeTotals();
  // The choices of the scanned document; null when there is none.
  CCompCheckChoices* Choices();
  // Forgets the choices of lines and groups that the last scan did not find.
  void DropStaleChoices();

  KTN::CompType m_eFilter = KTN::CompTypeNone;
  std::vector<CCompCheckLine> m_scanned;  // the lines as found, before the regroup
  std::map<KTN::CompType, std::vector<CCompCheckLine>> m_linesByType;
  std::vector<CCompCheckLine> m_shownLines;
  CTooltipDataManager<CCompCheckChoices> m_docChoices;
  AcApDocument* m_pScannedDoc = nullptr;
  CCompCheckWatcher m_watcher;
  // While a scan runs: the line of each key and the item of each group in it.
  std::map<CString, size_t> m_lineIndex;
  std::map<std::pair<size_t, int>, size_t> m_itemIndex;
};
