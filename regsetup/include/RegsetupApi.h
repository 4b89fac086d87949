#pragma once
// What libRegsetup.so exports to the regsetup program and its tests. The library is built with
// hidden visibility: what its headers do not mark stays inside it.
#define REGSETUP_API __attribute__((visibility("default")))
