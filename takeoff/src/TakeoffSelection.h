// The take-off's prompts for entities. They end as the host's own selection prompts do: Enter,
// Space or a right click with nothing chosen leaves the prompt (the command then ends) instead
// of asking again. A command name typed at the prompt is no bad selection: the prompt is left
// and the command runs once the take-off's command has ended.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"
#include "cad/AcResbuf.h"

namespace TakeoffSelection {

// Entities chosen with the filter; false when the prompt ends with nothing chosen or is
// cancelled.
bool Entities(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter = nullptr);

// One entity chosen with the filter ("只能选择一个对象!" and asked again for more than one);
// false as for Entities.
bool SingleEntity(LPCTSTR prompt, AcDbObjectId& id, const resbuf* filter = nullptr);

// One text with contents ("只能选择一个文字!" for more than one, "选择的文字内容为空!" for an
// empty one, asked again); false as for Entities.
bool SingleText(LPCTSTR prompt, CString& text, AcDbObjectId& id);

}  // namespace TakeoffSelection
