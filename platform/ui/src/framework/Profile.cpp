/*
 * Stores profile values (strings, integers and byte blobs) addressed by root, section and entry,
 * either in an in-memory map or under the current user's registry. CurrentProfileStore returns the
 * store given to SetProfileStore, or the registry store when none was given. ResetMemoryProfile
 * empties the memory store and makes it current. Both built-in stores are heap singletons that are
 * never deleted, so references to them stay valid.
 */
#include <ui/Profile.h>

#include <win/Registry.h>

#include <map>
#include <mutex>
#include <cstring>
#include <tuple>

namespace ktn::ui {

namespace {

// Upper-cases only ASCII a to z, so L"Abc" and L"ABC" fold to the same key, but non-ASCII letters
// that differ only in case stay distinct.
std::wstring Fold(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r)
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
  return r;
}

// Keys compare without regard to case, as the registry's do.
class MemoryStore : public ProfileStore {
 public:
  using Key = std::tuple<std::wstring, std::wstring, std::wstring>;
  struct Value {
    // Only the field that matches kind carries meaning; every writer resets the whole Value before
    // filling it.
    int kind = 0;  // 1 string, 2 integer, 3 binary
    std::wstring text;
    DWORD number = 0;
    std::vector<BYTE> bytes;
  };
  std::optional<std::wstring> ReadString(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    std::lock_guard g(m_);
    auto it = values_.find(K(r, s, e));
    // A value of another kind under the same key reads as absent: ReadString after WriteInt on
    // that key gives nullopt.
    if (it == values_.end() || it->second.kind != 1) return std::nullopt;
    return it->second.text;
  }
  bool WriteString(const std::wstring& r, const std::wstring& s, const std::wstring& e,
                   const std::wstring* v) override {
    std::lock_guard g(m_);
    // A null value deletes the entry; erasing a key that is not there still reports success.
    if (!v) {
      values_.erase(K(r, s, e));
      return true;
    }
    Value& x = values_[K(r, s, e)];
    // Resetting drops text, number or bytes left by an earlier write of another kind, so an entry
    // holds one kind at a time.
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
  std::optional<std::vector<BYTE>> ReadBinary(const std::wstring& r, const std::wstring& s,
                                              const std::wstring& e) override {
    std::lock_guard g(m_);
    auto it = values_.find(K(r, s, e));
    if (it == values_.end() || it->second.kind != 3) return std::nullopt;
    return it->second.bytes;
  }
  bool WriteBinary(const std::wstring& r, const std::wstring& s, const std::wstring& e,
                   const std::vector<BYTE>& v) override {
    std::lock_guard g(m_);
    Value& x = values_[K(r, s, e)];
    x = Value{};
    x.kind = 3;
    x.bytes = v;
    return true;
  }
  // Removes every value but leaves the store usable; ResetMemoryProfile relies on this before
  // making it current.
  void Clear() {
    std::lock_guard g(m_);
    values_.clear();
  }

 private:
  static Key K(const std::wstring& r, const std::wstring& s, const std::wstring& e) {
    return {Fold(r), Fold(s), Fold(e)};
  }
  std::mutex m_;
  // Keys are tuples of the folded strings, so lookups match regardless of ASCII case.
  std::map<Key, Value> values_;
};

// The profile in the registry store, under HKEY_CURRENT_USER\<root>\<section>.
class RegistryStore : public ProfileStore {
 public:
  std::optional<std::wstring> ReadString(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    auto v = Read(r, s, e, REG_SZ);
    if (!v) return std::nullopt;
    // The byte count is turned into wchar_t units, with an odd trailing byte dropped; the trailing
    // NULs the registry keeps are then stripped.
    std::wstring t(reinterpret_cast<const wchar_t*>(v->data()), v->size() / sizeof(wchar_t));
    while (!t.empty() && t.back() == 0) t.pop_back();
    return t;
  }
  bool WriteString(const std::wstring& r, const std::wstring& s, const std::wstring& e,
                   const std::wstring* v) override {
    HKEY key = Open(r, s, true);
    if (!key) return false;
    // The size written includes the terminating NUL: L"ab" is stored as 3 wide characters, 6
    // bytes.
    LSTATUS st = v ? RegSetValueExW(key, e.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v->c_str()),
                                    static_cast<DWORD>((v->size() + 1) * sizeof(wchar_t)))
                   : RegDeleteValueW(key, e.c_str());
    RegCloseKey(key);
    // Deleting a value that does not exist counts as success, as it does in MemoryStore.
    return st == ERROR_SUCCESS || (!v && st == ERROR_FILE_NOT_FOUND);
  }
  std::optional<DWORD> ReadInt(const std::wstring& r, const std::wstring& s, const std::wstring& e) override {
    auto v = Read(r, s, e, REG_DWORD);
    // A REG_DWORD whose data is not exactly four bytes reads as absent.
    if (!v || v->size() != sizeof(DWORD)) return std::nullopt;
    DWORD d;
    std::memcpy(&d, v->data(), sizeof d);
    return d;
  }
  bool WriteInt(const std::wstring& r, const std::wstring& s, const std::wstring& e, DWORD v) override {
    HKEY key = Open(r, s, true);
    if (!key) return false;
    LSTATUS st = RegSetValueExW(key, e.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
  }
  std::optional<std::vector<BYTE>> ReadBinary(const std::wstring& r, const std::wstring& s,
                                              const std::wstring& e) override {
    return Read(r, s, e, REG_BINARY);
  }
  bool WriteBinary(const std::wstring& r, const std::wstring& s, const std::wstring& e,
                   const std::vector<BYTE>& v) override {
    HKEY key = Open(r, s, true);
    if (!key) return false;
    LSTATUS st = RegSetValueExW(key, e.c_str(), 0, REG_BINARY, v.data(), static_cast<DWORD>(v.size()));
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
  }

 private:
  // With create the key is opened or made with read and write access; otherwise it is only opened
  // for reading, and a missing key gives null.
  static HKEY Open(const std::wstring& root, const std::wstring& section, bool create) {
    std::wstring path = root + L"\\" + section;
    HKEY key = nullptr;
    LSTATUS st = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                          &key, nullptr)
                        : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return st == ERROR_SUCCESS ? key : nullptr;
  }
  static std::optional<std::vector<BYTE>> Read(const std::wstring& r, const std::wstring& s, const std::wstring& e,
                                               DWORD want) {
    HKEY key = Open(r, s, false);
    if (!key) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::vector<BYTE>> out;
    // The first query asks only for the type and size; a value of another type reads as absent,
    // and the data is then fetched into a buffer of that size.
    if (RegQueryValueExW(key, e.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == want) {
      std::vector<BYTE> data(size);
      if (RegQueryValueExW(key, e.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
        // Keeps only as many bytes as the second query reports.
        data.resize(size);
        out = std::move(data);
      }
    }
    RegCloseKey(key);
    return out;
  }
};

MemoryStore& Memory() {
  static auto* s = new MemoryStore;
  return *s;
}
RegistryStore& Registry() {
  static auto* s = new RegistryStore;
  return *s;
}
// Null means the registry store is current; SetProfileStore(nullptr) returns to it.
ProfileStore* g_store = nullptr;

}  // namespace

ProfileStore& CurrentProfileStore() { return g_store ? *g_store : Registry(); }
// The store stays owned by the caller and must outlive its time as the current store.
void SetProfileStore(ProfileStore* store) { g_store = store; }
void ResetMemoryProfile() {
  Memory().Clear();
  g_store = &Memory();
}

}  // namespace ktn::ui
