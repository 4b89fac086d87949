// A small X input method (XIM) server for tests, on a display of a test's own:
// it commits a text in place of one key and hands every other key back.
//
//   XInputMethodServer im("ktntest", 'z', "中文");
//   if (!im.Start(server.Name())) ...;
//   setenv("XMODIFIERS", "@im=ktntest", 1);
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace ktn::testing {

class XInputMethodServer {
 public:
  // `key`: the symbol of the key (its first level: 'z') that commits `text` (UTF-8).
  XInputMethodServer(std::string name, unsigned key, std::string text);
  ~XInputMethodServer();  // stops it
  XInputMethodServer(const XInputMethodServer&) = delete;
  XInputMethodServer& operator=(const XInputMethodServer&) = delete;

  // Connects to the display and serves in a thread of its own; false when it cannot.
  bool Start(const std::string& display);
  // Leaves the display: its clients see the server go.
  void Stop();

  // How many input contexts the clients made, how many keys they forwarded, how many texts it committed, and
  // the spot last told for the text being composed (-1 while none).
  int Contexts() const { return m_contexts; }
  int Forwarded() const { return m_forwarded; }
  int Committed() const { return m_committed; }
  int SpotX() const { return m_spotX; }
  int SpotY() const { return m_spotY; }

 private:
  void Serve();
  friend struct XInputMethodServerCallback;

  std::string m_name, m_text;
  unsigned m_key;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_contexts{0}, m_forwarded{0}, m_committed{0}, m_spotX{-1}, m_spotY{-1};
  struct State;
  State* m_state = nullptr;
};

}  // namespace ktn::testing
