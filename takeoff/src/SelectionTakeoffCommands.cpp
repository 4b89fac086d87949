// Take-off by selection and by sample. Not built yet: until they are, the commands leave
// everything as it is.
#include "TakeoffCommands.h"

namespace TakeoffCommands {
void CountSelectedBlocks() {}
void LengthOfSelection() {}
void AreaByInnerPoints() {}
void CountBlocksLikeSample() {}
void CountTextsLikeSample() {}
void LengthLikeSample() {}
void AreaOfSelection() {}
}  // namespace TakeoffCommands
