// System libraries a library of ours opens only when it first calls them (Cairo, Pango, libpng
// and the rest of what drawing needs): a program that never draws never maps them.
//
// The build gives such a library a stub for each function it calls in them (see
// cmake/OnDemandLinking.cmake): the stub jumps through a slot of the library's table, and the
// first call fills the slot here. The libraries are opened by their SONAME, as the dynamic
// loader would have opened them, and stay open. A library that cannot be opened, or a function
// it lacks, ends the program with its name on standard error: the program was built against it
// and cannot go on without it.
#pragma once
#include "CoreApi.h"

#include <cstdint>

extern "C" {

// One library's table, as the build lays it out.
struct KtnOnDemandTable {
  void** slots;                         // per function: its address once found
  void** handles;                       // per system library: its handle once opened
  const char* strings;                  // the names, each ended by a NUL
  const std::uint32_t* symbolNames;     // per function: where its name starts in strings
  const std::uint8_t* symbolLibraries;  // per function: the system library that has it
  const std::uint32_t* libraryNames;    // per system library: where its SONAME starts
  std::uint32_t symbolCount;
  std::uint32_t libraryCount;
};

// Opens the library of function `index` if it is not open yet, finds the function, fills its
// slot and answers its address.
KTN_CORE_API void* KtnOnDemandResolve(KtnOnDemandTable* table, std::uint32_t index);
}
