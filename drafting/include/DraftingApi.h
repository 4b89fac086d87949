#pragma once
// What libDrafting.so exports to Drafting.arx and to its tests. The library is built with hidden
// visibility: what its headers do not mark stays inside it.
#define DRAFTING_API __attribute__((visibility("default")))
