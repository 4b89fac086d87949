#pragma once
// A selection written as scripts write it at a selection prompt: the host's LISP call ssget with
// a selection method and a filter list in the host's list form, for example
//   (ssget "X" '((0 . "LINE") (8 . "墙*")))
//   (ssget "_X" '((-4 . "<OR") (0 . "CIRCLE") (62 . 1) (-4 . "OR>")))
//   (ssget "W" '(0 0) '(100 100) '((0 . "TEXT")))
//   (ssget '((8 . "轴线")))          the selection prompt, with the filter
// Methods: none (the prompt), "X" (every space), "A" (the current space), "P" (previous), "L"
// (last), "I" (pick-first), "W" and "C" (window and crossing, two points), each may carry "_".
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include "cad/AcDbObjectId.h"

namespace CadSelectionExpression {
// True when the text is an (ssget ...) call, whether or not it is a sound one.
KTN_CAD_API bool isSelection(const std::wstring& text);
// Evaluates an (ssget ...) call: RTNORM with the entities chosen, RTCAN when its prompt was
// cancelled, RTERROR with a message for a call that is not sound.
KTN_CAD_API int evaluate(const std::wstring& text, std::vector<AcDbObjectId>& out, std::wstring& error);
}  // namespace CadSelectionExpression
