// Everything of the platform core a module of the suite expects to have at hand.
#pragma once

#include <win/Types.h>
#include <win/String.h>
#include <win/CodePage.h>
#include <win/Collections.h>
