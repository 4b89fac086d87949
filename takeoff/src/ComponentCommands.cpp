// Component layer colours and the component definition dialog. The colouring and the dialog
// are not built yet: until they are, the layers keep their colours and the dialog command
// leaves everything as it is.
#include "TakeoffCommands.h"

#include "AcDbUtils.h"
#include "AutoLockDocument.h"

namespace TakeoffCommands {

void ColourCompLayers() {
  AutoLockDocument lock;
  AcDbUtils::FlushAcadGraphicsQueue();
}

void DefineComponents() {}

}  // namespace TakeoffCommands
