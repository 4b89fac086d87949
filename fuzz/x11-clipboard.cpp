// The CLIPBOARD selection of the display presenter, with no display: the
// target answers the X connection itself, as a server would, from the input.
// What other programs send is read both ways: their requests for the text
// this process offers (a text longer than a request takes goes in pieces),
// and their text when this process reads the clipboard, in one piece or in
// pieces (INCR).
//
// The input: a byte of flags (another program owns the clipboard; its answer
// names a property; this process offers a text first), a count of events and
// that many events of 32 bytes (selection requests, clears and property
// deletions, their atoms and windows picked from a few), then the pieces the
// owner's property holds in turn, each a type byte (UTF8_STRING, INCR,
// STRING or another atom), a length byte and the bytes.
#include "FuzzSupport.h"

#include "x11/X11Clipboard.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

enum : xcb_atom_t { kClipboard = 100, kUtf8 = 101, kIncr = 102, kTargets = 103, kText = 104, kInto = 105 };
const xcb_atom_t kAtoms[] = {XCB_NONE, kClipboard, kUtf8, kIncr, kTargets, kText, kInto, XCB_ATOM_STRING};
constexpr xcb_window_t kOwnWindow = 7;
// The largest request the server takes, in 4-byte units: texts beyond it go in pieces.
constexpr uint16_t kRequestUnits = 96;

xcb_atom_t Atom(const char* name) {
  static const std::pair<const char*, xcb_atom_t> names[] = {{"CLIPBOARD", kClipboard}, {"UTF8_STRING", kUtf8},
                                                             {"INCR", kIncr},           {"TARGETS", kTargets},
                                                             {"TEXT", kText},           {"KTN_CLIPBOARD", kInto}};
  for (const auto& [n, a] : names)
    if (std::strcmp(n, name) == 0) return a;
  return 200;
}

struct Piece {
  xcb_atom_t type;
  std::string bytes;
};

// The server's side of the connection: it takes every request and answers
// those that want an answer from the script of the moment.
class FakeServer {
 public:
  FakeServer() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
    m_fd = fds[1];
    std::thread([this] { Serve(); }).detach();
    m_conn = xcb_connect_to_fd(fds[0], nullptr);
    if (xcb_connection_has_error(m_conn)) std::abort();
  }
  xcb_connection_t* Connection() const { return m_conn; }

  void SetScript(bool owned, bool given, std::deque<Piece> pieces) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_owned = owned;
    m_given = given;
    m_pieces = std::move(pieces);
    m_incr = false;
  }
  // Returns once every request sent so far has been answered.
  void Settle() {
    for (;;) {
      int waiting = 0;
      ioctl(m_fd, FIONREAD, &waiting);
      if (waiting == 0 && !m_busy.load()) return;
      std::this_thread::yield();
    }
  }

 private:
  static void Put16(std::string& s, size_t at, uint16_t v) { std::memcpy(&s[at], &v, 2); }
  static void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
  static uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= s.size()) std::memcpy(&v, &s[at], 4);
    return v;
  }
  void Send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) std::abort();
      sent += size_t(n);
    }
  }
  bool ReadExactly(std::string& out, size_t n) {
    out.resize(n);
    for (size_t got = 0; got < n;) {
      // Idle only while nothing waits to be read: what arrives is waiting
      // until the flag is up again.
      m_busy = false;
      pollfd wait{m_fd, POLLIN, 0};
      poll(&wait, 1, -1);
      m_busy = true;
      ssize_t r = recv(m_fd, &out[got], n - got, 0);
      if (r <= 0) return false;
      got += size_t(r);
    }
    return true;
  }
  std::string Reply(uint8_t data, uint32_t extraUnits) {
    std::string r(32, '\0');
    r[0] = 1;
    r[1] = char(data);
    Put16(r, 2, m_sequence);
    Put32(r, 4, extraUnits);
    return r;
  }
  std::string Event(uint8_t type) {
    std::string e(32, '\0');
    e[0] = char(type);
    Put16(e, 2, m_sequence);
    return e;
  }

  void Serve() {
    std::string header, body;
    // The client's set-up request (no authorization), and the answer: no
    // screens, no formats, no vendor.
    if (!ReadExactly(header, 12)) return;
    std::string setup(40, '\0');
    setup[0] = 1;
    Put16(setup, 2, 11);
    Put16(setup, 6, 8);            // 32 more bytes
    Put32(setup, 12, 0x00200000);  // resource id base
    Put32(setup, 16, 0x001FFFFF);  // resource id mask
    Put16(setup, 26, kRequestUnits);
    Send(setup);
    for (;;) {
      if (!ReadExactly(header, 4)) return;
      uint16_t units;
      std::memcpy(&units, &header[2], 2);
      if (units == 0 || !ReadExactly(body, size_t(units) * 4 - 4)) return;
      ++m_sequence;
      std::string request = header + body;
      std::lock_guard<std::mutex> lock(m_mutex);
      Answer(static_cast<uint8_t>(request[0]), request);
    }
  }

  void Answer(uint8_t opcode, const std::string& request) {
    switch (opcode) {
      case XCB_GET_SELECTION_OWNER: {
        std::string r = Reply(0, 0);
        Put32(r, 8, m_owned ? 0x500 : XCB_NONE);
        Send(r);
        break;
      }
      case XCB_CONVERT_SELECTION: {
        std::string e = Event(XCB_SELECTION_NOTIFY);
        Put32(e, 8, Get32(request, 4));    // requestor
        Put32(e, 12, Get32(request, 8));   // selection
        Put32(e, 16, Get32(request, 12));  // target
        Put32(e, 20, m_given ? Get32(request, 16) : XCB_NONE);
        Send(e);
        break;
      }
      case XCB_GET_PROPERTY: {
        Piece piece{kUtf8, ""};
        if (!m_pieces.empty()) {
          piece = std::move(m_pieces.front());
          m_pieces.pop_front();
        }
        std::string r = Reply(8, uint32_t((piece.bytes.size() + 3) / 4));
        Put32(r, 8, piece.type);
        Put32(r, 16, uint32_t(piece.bytes.size()));
        r += piece.bytes;
        r.resize(32 + (piece.bytes.size() + 3) / 4 * 4, '\0');
        Send(r);
        if (piece.type == kIncr) m_incr = true;
        // Deleting the property asks the owner for the next piece.
        if (m_incr && request[1] && !m_pieces.empty()) {
          std::string e = Event(XCB_PROPERTY_NOTIFY);
          Put32(e, 4, Get32(request, 4));  // window
          Put32(e, 8, Get32(request, 8));  // property
          e[16] = XCB_PROPERTY_NEW_VALUE;
          Send(e);
        }
        break;
      }
      case XCB_INTERN_ATOM: {
        std::string r = Reply(0, 0);
        Put32(r, 8, 200);
        Send(r);
        break;
      }
      case XCB_GET_INPUT_FOCUS:
        Send(Reply(0, 0));
        break;
      default:
        break;  // requests without an answer
    }
  }

  int m_fd = -1;
  xcb_connection_t* m_conn = nullptr;
  uint16_t m_sequence = 0;
  std::atomic<bool> m_busy{true};
  std::mutex m_mutex;
  bool m_owned = false, m_given = false, m_incr = false;
  std::deque<Piece> m_pieces;
};

FakeServer& Server() {
  static FakeServer* server = new FakeServer();  // serves until the process ends
  return *server;
}

// The events of the input, their atoms and windows picked from a few.
xcb_generic_event_t MakeEvent(const uint8_t* b) {
  static const uint8_t kinds[] = {XCB_SELECTION_REQUEST, XCB_SELECTION_CLEAR, XCB_PROPERTY_NOTIFY};
  xcb_generic_event_t raw{};
  std::memcpy(&raw, b, 32);  // an event on the wire (the struct has room for more)
  raw.response_type = kinds[b[0] % 3];
  const xcb_window_t window = 1 + b[1] % 3;
  const xcb_atom_t a = kAtoms[b[2] % 8], c = kAtoms[(b[2] >> 3) % 8], p = kAtoms[b[3] % 8];
  switch (raw.response_type) {
    case XCB_SELECTION_REQUEST: {
      auto* e = reinterpret_cast<xcb_selection_request_event_t*>(&raw);
      e->owner = kOwnWindow;
      e->requestor = window;
      e->selection = a;
      e->target = c;
      e->property = p;
      break;
    }
    case XCB_SELECTION_CLEAR: {
      auto* e = reinterpret_cast<xcb_selection_clear_event_t*>(&raw);
      e->owner = kOwnWindow;
      e->selection = a;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      auto* e = reinterpret_cast<xcb_property_notify_event_t*>(&raw);
      e->window = window;
      e->atom = p;
      e->state = b[4] & 1 ? XCB_PROPERTY_DELETE : XCB_PROPERTY_NEW_VALUE;
      break;
    }
  }
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FakeServer& server = Server();
  const uint8_t flags = data[0];
  size_t events = data[1] % 9, at = 2;
  std::vector<xcb_generic_event_t> list;
  for (; events > 0 && at + 32 <= size; --events, at += 32) list.push_back(MakeEvent(data + at));
  std::deque<Piece> pieces;
  while (at + 2 <= size) {
    static const xcb_atom_t types[] = {kUtf8, kIncr, XCB_ATOM_STRING};
    const xcb_atom_t type = data[at] < 3 ? types[data[at]] : xcb_atom_t(data[at]);
    size_t n = std::min<size_t>(data[at + 1], size - at - 2);
    pieces.push_back(Piece{type, std::string(reinterpret_cast<const char*>(data + at + 2), n)});
    at += 2 + n;
  }
  server.SetScript(flags & 1, flags & 2, std::move(pieces));

  // The clock moves on a quarter of a second at each look, once the server has
  // answered what was asked: a holder that does not answer is given up on at once.
  uint64_t now = 0;
  ktn::ui::detail::X11Clipboard clipboard(server.Connection(), kOwnWindow, &Atom, [&] {
    xcb_flush(server.Connection());
    server.Settle();
    return now += 250;
  });
  if (flags & 4) clipboard.Offer(std::string(clipboard.PieceSize() + 40 * (flags >> 4), 'x'));
  for (xcb_generic_event_t& e : list) clipboard.Handle(&e);
  std::string text;
  clipboard.Read(text, [](xcb_generic_event_t*) {});
  xcb_flush(server.Connection());
  server.Settle();
  // Whatever the server sent that nobody waited for.
  while (xcb_generic_event_t* e = xcb_poll_for_event(server.Connection())) free(e);
  return 0;
}
