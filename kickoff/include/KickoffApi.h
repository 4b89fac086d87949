#pragma once
// What libKickoff.so exports to Kickoff.arx and to its tests. The library is built with hidden
// visibility: what its headers do not mark stays inside it.
#define KICKOFF_API __attribute__((visibility("default")))
