// The diagnostic line the database helpers leave (and print) when a host call fails.
#pragma once

#include "cad/AcadErrors.h"

// Records "!file@line: status" as the last diagnostic; prints it on the command line when asked.
void AcDbUtilsDiagnose(int line, Acad::ErrorStatus es, bool print);
