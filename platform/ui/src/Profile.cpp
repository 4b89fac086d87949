/*
 * Supplies an in-memory ProfileStore that CurrentProfileStore returns whenever no other store has
 * been installed. Values live in one map keyed by three strings, each folded to upper case, and
 * every read or write takes the store's mutex. Each entry holds one kind of value at a time: a
 * write of any kind replaces the others, and a read of the wrong kind returns nothing.
 */
#include <ui/Profile.h>

#include <map>
#include <mutex>
#include <tuple>

namespace ktn::ui {

namespace {

std::wstring Fold(const std::wstring& s) {
  std::wstring r = s;
  // Only the ASCII letters a to z are folded; every other character is compared as it stands.
  for (auto& c : r)
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
  return r;
}

// Keys compare without regard to case, as the registry's do.
class MemoryStore : public ProfileStore {
 public:
  using Key = std::tuple<std::wstring, std::wstring, std::wstring>;
  struct Value {
    int kind = 0;  // 1 string, 2 integer, 3 binary
    std::wstring text;
    DWORD number = 0;
    std::vector<BYTE> bytes;
  };
  std::optional<std::wstring> ReadString(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    std::lock_guard g(m_);
    auto it = values_.find(K(r, s, e));
    if (it == values_.end() || it->second.kind != 1) return std::nullopt;
    return it->second.text;
  }
  bool WriteString(const std::wstring& r, const std::wstring& s, const std::wstring& e, const std::wstring* v) override {
    std::lock_guard g(m_);
    // A null value deletes the entry, and deleting an absent key still reports success.
    if (!v) {
      values_.erase(K(r, s, e));
      return true;
    }
    Value& x = values_[K(r, s, e)];
    // Resetting the whole Value drops any string, number or bytes left by an earlier write of
    // another kind.
    x = Value{};
    x.kind = 1;
    x.text = *v;
    return true;
  }
  std::optional<DWORD> ReadInt(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    std::lock_guard g(m_);
    auto it = values_.find(K(r, s, e));
    if (it == values_.end() || it->second.kind != 2) return std::nullopt;
    return it->second.number;
  }
  bool WriteInt(const std::wstring& r, const std::wstring& s, const std::wstring& e, DWORD v) override {
    std::lock_guard g(m_);
    Value& x = values_[K(r, s, e)];
    x = Value{};
    x.kind = 2;
    x.number = v;
    return true;
  }
  std::optional<std::vector<BYTE>> ReadBinary(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    std::lock_guard g(m_);
    auto it = values_.find(K(r, s, e));
    if (it == values_.end() || it->second.kind != 3) return std::nullopt;
    return it->second.bytes;
  }
  bool WriteBinary(const std::wstring& r, const std::wstring& s, const std::wstring& e, const std::vector<BYTE>& v) override {
    std::lock_guard g(m_);
    Value& x = values_[K(r, s, e)];
    x = Value{};
    x.kind = 3;
    x.bytes = v;
    return true;
  }
  void Clear() {
    std::lock_guard g(m_);
    values_.clear();
  }

 private:
  static Key K(const std::wstring& r, const std::wstring& s, const std::wstring& e) { return {Fold(r), Fold(s), Fold(e)}; }
  std::mutex m_;
  std::map<Key, Value> values_;
};

MemoryStore& Memory() {
  // Allocated once and never deleted, so the store is not destroyed at exit.
  static auto* s = new MemoryStore;
  return *s;
}
ProfileStore* g_store = nullptr;

}  // namespace

// The installed store is only pointed to, not owned; passing null to SetProfileStore returns to
// the memory store, and g_store is read and written without a lock.
ProfileStore& CurrentProfileStore() { return g_store ? *g_store : Memory(); }
void SetProfileStore(ProfileStore* store) { g_store = store; }
// Clears only the memory store, even while another store is installed.
void ResetMemoryProfile() { Memory().Clear(); }

}  // namespace ktn::ui
