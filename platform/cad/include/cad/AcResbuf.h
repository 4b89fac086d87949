#pragma once
// Result-buffer chains: allocation, release, building, copying, and the value kind of a type code.
#include "CadApi.h"
#include "AdsCodes.h"

#include <cstdarg>

enum class CadValueKind { None, Real, Point, Short, Long, Int64, String, Name, Binary };

// The value kind a type code carries: an RT* code of the editor or a DXF group code.
KTN_CAD_API CadValueKind cadValueKind(int code);

KTN_CAD_API resbuf* acutNewRb(int type);
KTN_CAD_API int acutRelRb(resbuf* rb);
// Builds a chain from (type, value) pairs ended by 0 (or RTNONE). Strings are copied.
// RTDXF0 stands for group code 0.
KTN_CAD_API resbuf* acutBuildList(int type, ...);
// The same over an argument list, for calls that take such pairs themselves.
KTN_CAD_API resbuf* cadBuildListV(int type, va_list ap);
// A deep copy of a chain.
KTN_CAD_API resbuf* cadCopyRbChain(const resbuf* rb);
// Sets the text of a buffer (the previous text is freed).
KTN_CAD_API void cadSetRbString(resbuf* rb, const ACHAR* text);
KTN_CAD_API int cadRbLength(const resbuf* rb);
// One buffer of the type code holding a short, a real, a point or a copy of a text.
KTN_CAD_API resbuf* cadRbShort(int type, int value);
KTN_CAD_API resbuf* cadRbReal(int type, double value);
KTN_CAD_API resbuf* cadRbPoint(int type, double x, double y, double z);
KTN_CAD_API resbuf* cadRbText(int type, const ACHAR* text);

KTN_CAD_API void acad_free(void* p);
KTN_CAD_API ACHAR* acad_strdup(const ACHAR* s);
// Frees a text the host allocated (a name, a text string) and sets the pointer to null.
KTN_CAD_API void acutDelString(ACHAR*& s);
