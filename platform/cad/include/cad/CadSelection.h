#pragma once
// Selection: filters in the host's list form, the interactive selection prompt, fixed modes.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcDbDatabase.h"
#include "CadSelectionSets.h"

namespace CadSelection {
// True when the entity passes the filter list (null or empty: every entity).
KTN_CAD_API bool matches(const AcDbEntity* ent, const resbuf* filter);
// Entities of the current space (all spaces for "X") that pass the filter.
KTN_CAD_API std::vector<AcDbObjectId> all(const resbuf* filter, bool allSpaces);
KTN_CAD_API std::vector<AcDbObjectId> window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing,
                                             const resbuf* filter);
KTN_CAD_API std::vector<AcDbObjectId> polygon(const std::vector<AcGePoint3d>& pts, bool crossing, bool fence,
                                              const resbuf* filter);
struct KTN_CAD_API Options {
  std::wstring addPrompt = L"选择对象: ";
  std::wstring removePrompt = L"删除对象: ";
  bool single = false;
  bool duplicates = false;
  bool rejectLocked = false;
  bool keywords = false;  // keywords go to the keyword callback
  std::wstring keywordList;
  bool other = false;  // unknown input goes to the other callback
};
// The interactive prompt. RTNORM with what was chosen (possibly nothing), RTCAN on cancel.
// how, when given, receives how each entity of out was chosen (in the same order).
KTN_CAD_API int interactive(const Options& o, const resbuf* filter, std::vector<AcDbObjectId>& out,
                            std::vector<CadPick>* how = nullptr);
// A point as users type it (CadInputValue::parsePoint), relative and polar forms from the last point.
KTN_CAD_API bool parsePoint(const std::wstring& text, AcGePoint3d& out);
}  // namespace CadSelection

// The first keyword of a list ("Yes No", local names before a "_") that begins with the input,
// without regard to case, the input giving at least the keyword's leading capitals ("LOck" by
// "lo" or "lock", not by "l"). False when none matches.
KTN_CAD_API bool cadMatchKeyword(const std::wstring& input, const std::wstring& list, std::wstring& found);
