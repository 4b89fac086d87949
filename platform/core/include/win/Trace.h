// The transport of the debug trace. A trace message is a 4-byte tag and a
// payload of bytes (the suite sends the tag "twin" and text in the ANSI code
// page). It goes as one datagram (tag in little-endian order, then the
// payload) to the viewer's Unix datagram socket: the path in KTN_TRACE_SOCKET,
// by default $XDG_RUNTIME_DIR/ktn-trace.sock (/tmp/ktn-trace-<uid>.sock
// without a runtime folder). When nobody listens there the message is
// dropped; a send never blocks. Tests capture messages in-process instead.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <functional>
#include <string>

namespace ktn::trace {

// The socket path in force.
KTN_CORE_API std::string SocketPath();
// True when a viewer could take a message now (a capture hook counts as one).
KTN_CORE_API bool ViewerPresent();
// Sends one message; true when the viewer (or the capture hook) took it.
KTN_CORE_API bool Send(DWORD tag, const void* payload, size_t bytes);

// The viewer's end. Listen binds the socket path (a socket file left behind is
// replaced) and gives the viewer, or -1. Receive waits for the next message;
// false for a datagram too short to hold a tag. StopListening closes the
// viewer and removes the socket file.
KTN_CORE_API int Listen();
KTN_CORE_API bool Receive(int viewer, DWORD& tag, std::string& payload);
KTN_CORE_API void StopListening(int viewer);

using CaptureHook = std::function<void(DWORD tag, const std::string& payload)>;
// While a hook is installed, messages go to it and not to the socket.
KTN_CORE_API CaptureHook SetCaptureHook(CaptureHook hook);

}  // namespace ktn::trace
