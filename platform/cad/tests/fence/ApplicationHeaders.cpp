// What an application includes of the host: it compiles with an application's include path.
#include "cad/AcDbObject.h"
