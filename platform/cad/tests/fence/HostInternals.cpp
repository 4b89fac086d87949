// A part of the host itself: an application's include path does not reach it.
#include "cad/CadRbChain.h"
