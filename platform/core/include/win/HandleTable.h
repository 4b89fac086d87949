// A table of objects behind handle values, for every kind of handle the
// platform hands out (kernel objects, GDI objects). A value is never given out
// twice, so a stale handle is recognised as unknown instead of reaching a newer
// object; the table shares ownership of its objects, so an object looked up by
// one thread stays alive while another thread removes its handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ktn {

template <class T>
class HandleTable {
 public:
  // Values start at `first` and step by 4, as the platform's handles do; never null or -1.
  explicit HandleTable(uintptr_t first) : next_(first) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Enters the object and returns its new handle value.
  void* Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> guard(lock_);
    uintptr_t value = next_;
    next_ += 4;
    objects_.emplace(value, std::move(object));
    return reinterpret_cast<void*>(value);
  }

  // The object behind a handle; null for an unknown or removed handle.
  std::shared_ptr<T> Find(const void* handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }

  // Takes the handle out of the table and returns its object (null when the
  // handle is unknown), so the caller lets go of it once the table is unlocked.
  std::shared_ptr<T> Remove(const void* handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  size_t Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return objects_.size();
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> objects_;
  uintptr_t next_;
};

}  // namespace ktn
