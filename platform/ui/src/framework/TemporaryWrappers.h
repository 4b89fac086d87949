// The wrapper objects FromHandle hands out for handles nobody wrapped: one per
// handle, kept for the life of the process, never owning the handle.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace ktn::ui::detail {

// A wrapper that lets go of its handle instead of destroying it.
template <class T>
struct Unowned : T {
  ~Unowned() override { this->Detach(); }
};

template <class T, class H>
T* TemporaryWrapper(H h) {
  static std::mutex lock;
  static auto* wrappers = new std::map<H, std::unique_ptr<T>>;
  std::lock_guard g(lock);
  auto& slot = (*wrappers)[h];
  if (!slot) {
    slot = std::make_unique<T>();
    slot->Attach(h);
  }
  return slot.get();
}

}  // namespace ktn::ui::detail
