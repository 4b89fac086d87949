// Everything of the platform core a module of the suite expects to have at hand.
#pragma once

#include <win/Types.h>
#include <win/String.h>
#include <win/CodePage.h>
#include <win/Collections.h>
#include <win/Handle.h>
#include <win/Paths.h>
#include <win/FileSystem.h>
#include <win/File.h>
#include <win/StdioFile.h>
#include <win/Shell.h>
#include <win/Profile.h>
#include <win/MessageBox.h>
#include <win/Trace.h>
#include <win/Process.h>
#include <win/Module.h>
#include <win/Clock.h>
#include <win/Keyboard.h>
#include <win/Variant.h>
#include <win/AciPalette.h>
#include <win/Registry.h>
#include <win/Thread.h>
