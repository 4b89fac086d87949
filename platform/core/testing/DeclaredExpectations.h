// What a running test declared it expects (message boxes, stand-in fixmes) and
// what it met, shared by the listeners of the tests' main. Each declaration is
// a fragment of text with an answer; what the test meets is matched against the
// declarations in order and kept with whether it was declared. Used from any
// thread.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktntest {

template <class Met>
class DeclaredExpectations {
 public:
  struct Entry {
    Met what;
    bool declared;
  };

  // A declaration; gives its id.
  int Declare(std::wstring fragment, int answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_declared.push_back(Declaration{m_nextId, std::move(fragment), answer});
    return m_nextId++;
  }
  void Withdraw(int id) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_declared, [&](const Declaration& d) { return d.id == id; });
  }
  // How often the declaration matched so far.
  int Count(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Declaration& d : m_declared)
      if (d.id == id) return d.count;
    return 0;
  }

  // Notes what the test met; gives the answer of the first declaration whose
  // fragment one of the texts holds, none when it was not declared.
  std::optional<int> Meet(const Met& what, std::initializer_list<std::wstring_view> texts) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::optional<int> answer;
    for (Declaration& d : m_declared) {
      bool holds = std::any_of(texts.begin(), texts.end(),
                               [&](std::wstring_view t) { return t.find(d.fragment) != std::wstring_view::npos; });
      if (!holds) continue;
      ++d.count;
      answer = d.answer;
      break;
    }
    if (m_running) m_met.push_back(Entry{what, answer.has_value()});
    return answer;
  }

  // A test starts: nothing declared, nothing met.
  void Begin() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_declared.clear();
    m_met.clear();
    m_running = true;
  }
  // The test ends: gives what it met.
  std::vector<Entry> End() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = false;
    m_declared.clear();
    std::vector<Entry> met;
    met.swap(m_met);
    return met;
  }
  // What the running test met so far, declared or not.
  std::vector<Met> MetSoFar() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Met> out;
    for (const Entry& e : m_met) out.push_back(e.what);
    return out;
  }

 private:
  struct Declaration {
    int id;
    std::wstring fragment;
    int answer;
    int count = 0;
  };
  mutable std::mutex m_lock;
  bool m_running = false;
  int m_nextId = 1;
  std::vector<Declaration> m_declared;
  std::vector<Entry> m_met;
};

}  // namespace ktntest
