#pragma once
// Result-buffer chains: allocation, release, building, copying, and the value kind of a type code.
#include "AdsCodes.h"

#include <cstdarg>

enum class CadValueKind { None, Real, Point, Short, Long, Int64, String, Name, Binary };

// The value kind a type code carries: an RT* code of the editor or a DXF group code.
CadValueKind cadValueKind(int code);

resbuf* acutNewRb(int type);
int acutRelRb(resbuf* rb);
// Builds a chain from (type, value) pairs ended by 0 (or RTNONE). Strings are copied.
// RTDXF0 stands for group code 0.
resbuf* acutBuildList(int type, ...);
// The same over an argument list, for calls that take such pairs themselves.
resbuf* cadBuildListV(int type, va_list ap);
// A deep copy of a chain.
resbuf* cadCopyRbChain(const resbuf* rb);
// Sets the text of a buffer (the previous text is freed).
void cadSetRbString(resbuf* rb, const ACHAR* text);
int cadRbLength(const resbuf* rb);
// One buffer of the type code holding a short, a real, a point or a copy of a text.
resbuf* cadRbShort(int type, int value);
resbuf* cadRbReal(int type, double value);
resbuf* cadRbPoint(int type, double x, double y, double z);
resbuf* cadRbText(int type, const ACHAR* text);

void acad_free(void* p);
ACHAR* acad_strdup(const ACHAR* s);
