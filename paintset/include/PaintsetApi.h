#pragma once
// What libPaintset.so exports to the programs and libraries that use it. The library is built
// with hidden visibility: what its headers do not mark stays inside it.
#define PAINTSET_API __attribute__((visibility("default")))
