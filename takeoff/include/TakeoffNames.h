// What a component name must be to become a take-off layer ("KTN_点构件_" and the name) and a
// cell of the exported sheet, checked where the name is typed, with the reason in the user's
// words.
#pragma once

#include <win/Platform.h>

namespace TakeoffNames {

// The most characters a layer name holds.
const int kMaxLayerChars = 255;

// True when the name can be used; else false with the reason: a character a layer name refuses
// (< > / \ " ? | = `), a control character (which neither a layer name nor a cell holds), or
// longer than a layer name leaves room for after the take-off's prefix.
AFX_EXT_CLASS bool Check(const CString& name, CString& reason);

}  // namespace TakeoffNames
