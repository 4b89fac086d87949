#pragma once
// Selection: filters in the host's list form, the interactive selection prompt, fixed modes.
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include "cad/AcDbDatabase.h"
#include "CadSelectionSets.h"

namespace CadSelection {
// True when the entity passes the filter list (null or empty: every entity).
KTN_CAD_API bool matches(const AcDbEntity* ent, const resbuf* filter);
// Entities of the current space (all spaces for "X") that pass the filter.
KTN_CAD_API std::vector<AcDbObjectId> all(const resbuf* filter, bool allSpaces);
// Window and crossing selection, as the user sees the drawing on screen. The points are UCS
// points; the window is the rectangle the screen shows with those two corners, a polygon the
// one through its points, both seen only within the visible area of the current view.
// - A window ("W", "WP") selects the entities wholly inside it; a crossing window ("C", "CP")
//   those inside it or crossing it; a fence ("F") those it crosses.
// - The test is made on the real geometry, not on extents boxes: lines, arcs, circles,
//   ellipses, splines and polylines (with their bulges; widths as their centre lines), texts,
//   multi-line texts and attributes by their boxes, block references by their contents (and
//   attributes), hatches and regions by their boundaries, dimensions by their blocks, points.
//   A circle around a window, or whose box alone reaches into it, is not crossed by it.
// - Only what lies in the current view counts: a part of an entity outside the view neither
//   selects it nor keeps "W" from selecting it; an entity wholly outside the view is never
//   selected.
// - Entities on layers that are off or frozen, and invisible ones, are never selected; those on
//   locked layers are.
// - At the interactive prompt a window given from right to left on screen ("BOX", or a pick on
//   empty space followed by the other corner) is a crossing window.
KTN_CAD_API std::vector<AcDbObjectId> window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing,
                                             const resbuf* filter);
KTN_CAD_API std::vector<AcDbObjectId> polygon(const std::vector<AcGePoint3d>& pts, bool crossing, bool fence,
                                              const resbuf* filter);
// A point of the current UCS in world coordinates.
KTN_CAD_API AcGePoint3d ucsToWorld(const AcGePoint3d& p);
// Whether the second corner of a window lies left of the first on screen.
KTN_CAD_API bool isRightToLeft(const AcGePoint3d& first, const AcGePoint3d& second);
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
