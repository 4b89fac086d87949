#pragma once
// What libSlidehook.so exports to the programs that use it. The library is built with hidden
// visibility: what its headers do not mark stays inside it.
#define SLIDEHOOK_API __attribute__((visibility("default")))
