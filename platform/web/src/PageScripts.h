// The scripts the engine adds to every document it loads.
#pragma once

namespace ktn::web {

// The page's own world: window.external, whose methods stop in the bridge
// function for the host to answer.
extern const char* const kBridgeScript;
// The name of the function the external calls stop in; its argument is named
// "call" ({method, args} in, {done, result, error} out).
extern const char* const kBridgeFunction;
// The binding the context-menu report calls: it exists in the host's world
// only, so no page's script can call it.
extern const char* const kMenuBinding;

// The host's own world (isolated from the page's scripts): the element table
// and the element operations the browser offers, and the report of the
// user's context-menu requests.
extern const char* const kHostWorldName;
extern const char* const kHostWorldScript;

}  // namespace ktn::web
