// A parent window for grid tests that writes down every notification of its
// grids ("SELCHANGED 1,0", "ENDEDIT 1,0 门窗") and answers the label-edit
// ones as the test says.
#pragma once

#include "kits/GridCtrl.h"

#include <string>
#include <vector>

class GridTestParent : public CWnd {
 public:
  std::vector<std::wstring> notes;
  // Returned as the result of the label-edit notifications; the tests use a nonzero answer to
  // refuse an edit or its new text.
  LRESULT beginEditAnswer = 0;
  LRESULT endEditAnswer = 0;

  // The notes so far, joined with "; ", and forgets them.
  std::wstring Take() {
    std::wstring all;
    // The separator goes only between notes; with no notes, the result is empty.
    for (const auto& n : notes) all += (all.empty() ? L"" : L"; ") + n;
    notes.clear();
    return all;
  }

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const auto cell = [](int row, int col) { return std::to_wstring(row) + L"," + std::to_wstring(col); };
    // Label-edit notifications carry a GV_DISPINFO and the others an NM_GRIDVIEW, so each is cast
    // only after its code is known.
    if (hdr->code == GVN_BEGINLABELEDIT || hdr->code == GVN_ENDLABELEDIT) {
      const auto* info = reinterpret_cast<const GV_DISPINFO*>(lParam);
      const bool begin = hdr->code == GVN_BEGINLABELEDIT;
      std::wstring note = (begin ? L"BEGINEDIT " : L"ENDEDIT ") + cell(info->item.row, info->item.col);
      // An end note without GVIF_TEXT in its mask is written as cancelled; otherwise the new text
      // follows.
      if (!begin) note += (info->item.mask & GVIF_TEXT) ? L" " + std::wstring(info->item.strText) : L" (cancelled)";
      notes.push_back(note);
      *result = begin ? beginEditAnswer : endEditAnswer;
      return TRUE;
    }
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    std::wstring name;
    switch (hdr->code) {
      case GVN_SELCHANGING:
        name = L"SELCHANGING";
        break;
      case GVN_SELCHANGED:
        name = L"SELCHANGED";
        break;
      case NM_CLICK:
        name = L"CLICK";
        break;
      case NM_DBLCLK:
        name = L"DBLCLK";
        break;
      case NM_RCLICK:
        name = L"RCLICK";
        break;
      default:
        // Codes not listed leave no note and return FALSE, so the notification is not handled
        // here.
        return FALSE;
    }
    notes.push_back(name + L" " + cell(nm->iRow, nm->iColumn));
    *result = 0;
    return TRUE;
  }
};
