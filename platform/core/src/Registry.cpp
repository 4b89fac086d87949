/*
 * Implements the Win32 registry calls on top of hive files kept in one folder. A handle is either
 * a predefined root, which Resolve maps straight to its hive, or a heap OpenKey that NewHandle
 * registers in g_keys and RegCloseKey removes. Each call resolves the handle to a copy of its
 * OpenKey and checks the rights it was opened with. It then looks the key's node up again by path
 * inside the hive's Read or Write, so a key deleted meanwhile shows up as ERROR_KEY_DELETED.
 * Changes set the changed flag so that Write saves the hive before its lock is released.
 */
#include <win/Registry.h>

#include "RegistryHive.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

using ktn::RegistryHive;
using ktn::RegistryNode;
using ktn::RegistryValue;

// An open key: its hive, its path from the hive root (as first written) and
// the rights it was opened with.
struct OpenKey {
  std::shared_ptr<RegistryHive> hive;
  std::wstring path;
  REGSAM access = 0;
};

// Guards g_keys; Resolve copies an OpenKey out while holding it, so a concurrent RegCloseKey
// cannot free the entry in the middle of the copy.
std::mutex g_keysMutex;
// Every handle returned by NewHandle and not yet closed; a handle is dereferenced only after it is
// found here, so closed or made-up handles give ERROR_INVALID_HANDLE.
std::set<OpenKey*> g_keys;

// Folder of the hive files, taken from the first of: KTN_REGISTRY_DIR, XDG_CONFIG_HOME plus
// /ktn-registry, HOME plus /.config/ktn-registry, then /tmp/ktn-registry. An empty variable counts
// as unset. It is read on every resolve of a root, so changing the environment moves later
// lookups.
std::string RegistryFolder() {
  if (const char* dir = std::getenv("KTN_REGISTRY_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/ktn-registry";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/ktn-registry";
  return "/tmp/ktn-registry";
}

// File stem of a predefined root's hive, so HKEY_CURRENT_USER leads to HKCU.hive; null for any
// other handle, which is how roots are told apart from OpenKey handles.
const char* HiveName(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return "HKLM";
  if (root == HKEY_CURRENT_USER) return "HKCU";
  if (root == HKEY_CLASSES_ROOT) return "HKCR";
  if (root == HKEY_USERS) return "HKU";
  return nullptr;
}

// The open key behind a handle (the predefined roots open their hive's root
// with every right); false for a handle that is not open.
bool Resolve(HKEY hKey, OpenKey& key) {
  if (const char* hive = HiveName(hKey)) {
    // ForFile returns the same hive object for the same path, so root handles and the keys opened
    // from them share one lock and one tree.
    key.hive = RegistryHive::ForFile(RegistryFolder() + "/" + hive + ".hive");
    key.path.clear();
    key.access = KEY_ALL_ACCESS;
    return true;
  }
  std::lock_guard<std::mutex> guard(g_keysMutex);
  auto* open = reinterpret_cast<OpenKey*>(hKey);
  if (!hKey || !g_keys.count(open)) return false;
  // The caller gets a copy with its own reference to the hive, so the copy stays usable after the
  // mutex is dropped even if the handle is closed meanwhile.
  key = *open;
  return true;
}

// Allocates outside the lock and registers under it; the pointer itself becomes the handle, valid
// until RegCloseKey erases and deletes it.
HKEY NewHandle(const OpenKey& key) {
  auto* open = new OpenKey(key);
  std::lock_guard<std::mutex> guard(g_keysMutex);
  g_keys.insert(open);
  return reinterpret_cast<HKEY>(open);
}

std::vector<std::wstring> Split(const wchar_t* path) {
  std::vector<std::wstring> parts;
  if (!path) return parts;
  std::wstring all(path), part;
  for (wchar_t c : all) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The node at a path, or null.
RegistryNode* Find(RegistryNode& root, const std::wstring& path) {
  // Each part is matched case-insensitively through Child; an empty path returns the root itself.
  RegistryNode* node = &root;
  for (const std::wstring& part : Split(path.c_str())) {
    node = node->Child(part);
    if (!node) return nullptr;
  }
  return node;
}

// Adds one part with no separator when base is the hive root: base empty and name Soft gives Soft,
// then Soft and Run gives Soft\Run.
std::wstring Join(const std::wstring& base, const std::wstring& name) {
  return base.empty() ? name : base + L"\\" + name;
}

// Every bit of right must be present; a right of 0 always passes, so Open with 0 only checks that
// the handle is open.
bool Allowed(const OpenKey& key, REGSAM right) { return (key.access & right) == right; }

// The open key behind a handle, when it was opened with the rights asked for.
LONG Open(HKEY hKey, REGSAM rights, OpenKey& key) {
  if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  return Allowed(key, rights) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Runs read on the node of an open key under the hive's lock; a key deleted
// since it was opened has no node.
template <class Fn>
LONG ReadNode(const OpenKey& key, Fn read) {
  return key.hive->Read([&](RegistryNode& root) -> LONG {
    // The path is looked up afresh on each call because Refresh may have rebuilt the tree from the
    // file since the key was opened, which would leave any kept node pointer dangling.
    RegistryNode* node = Find(root, key.path);
    return node ? read(node) : static_cast<LONG>(ERROR_KEY_DELETED);
  });
}

// The same for a change; write sets changed when the hive is to be saved.
template <class Fn>
LONG WriteNode(const OpenKey& key, Fn write) {
  return key.hive->Write([&](RegistryNode& root, bool& changed) -> LONG {
    RegistryNode* node = Find(root, key.path);
    return node ? write(node, changed) : static_cast<LONG>(ERROR_KEY_DELETED);
  });
}

// Copies data into a caller's buffer with the registry's size protocol.
LONG GiveData(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD cbData) {
  // Without a size pointer there is nowhere to report the size: asking for data that way is an
  // error, and a call with neither pointer only checks that the value exists.
  if (!cbData) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(bytes.size());
  if (data) {
    // Too small: the needed size is reported and nothing is copied, e.g. a 10-byte value with
    // *cbData 4 leaves *cbData at 10 and returns ERROR_MORE_DATA. A null data pointer is a size
    // query and falls through to the final store.
    if (*cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(data, bytes.data(), size);
  }
  *cbData = size;
  return ERROR_SUCCESS;
}

// Copies a name with its NUL. The size counts characters and must leave room for the NUL, while on
// success *cch excludes it: Run needs at least 4 and reads back 3. On ERROR_MORE_DATA *cch is left
// as given.
LONG GiveName(const std::wstring& name, LPWSTR buffer, LPDWORD cch) {
  if (!buffer || !cch) return ERROR_INVALID_PARAMETER;
  if (*cch < name.size() + 1) return ERROR_MORE_DATA;
  std::wmemcpy(buffer, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY hKey, LPCWSTR subKey, REGSAM sam, PHKEY result, LPDWORD disposition, bool create) {
  // Cleared first so every failing path leaves the caller without a handle.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey parent;
  if (!Resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
  std::vector<std::wstring> parts = Split(subKey);
  for (const auto& part : parts) {
    // A single name over 255 characters is refused before the hive is locked.
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
  }
  OpenKey key;
  key.hive = parent.hive;
  // The WOW64 view flags select nothing here and are not kept among the stored rights.
  key.access = sam & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  const REGSAM writeRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
  // Asking for any write right on a hive whose file lacks its owner write bit fails here, even for
  // a plain open; read rights alone still open it.
  if ((key.access & writeRights) && parent.hive->IsReadOnly()) return ERROR_ACCESS_DENIED;
  // Shared by open and create; it runs under the hive lock and sets key.path and the disposition
  // only on success.
  auto walk = [&](RegistryNode& root, bool& changed) -> LONG {
    RegistryNode* node = Find(root, parent.path);
    if (!node) return ERROR_KEY_DELETED;
    std::wstring path = parent.path;
    bool made = false;
    for (const auto& part : parts) {
      RegistryNode* child = node->Child(part);
      if (!child) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        // Only the first missing key needs KEY_CREATE_SUB_KEY on the parent; every later one is
        // made under a key this same call has just created.
        if (!made && !Allowed(parent, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        auto fresh = std::make_unique<RegistryNode>();
        fresh->name = part;
        child = fresh.get();
        // Filed under the folded name while keeping the name as given, so a later lookup of
        // SOFTWARE finds a key created as Software.
        node->children.emplace(RegistryHive::Fold(part), std::move(fresh));
        made = changed = true;
      }
      // The path is built from each node's stored name, so an existing key keeps its own case
      // whatever case the caller used.
      path = Join(path, child->name);
      node = child;
    }
    key.path = path;
    if (disposition) *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  };
  // Opening takes only the shared lock and never saves, so a read-only hive can still be opened
  // for reading; creating takes the exclusive lock and saves only if a key was added.
  LONG rc = create ? parent.hive->Write(walk) : parent.hive->Read([&](RegistryNode& root) {
    bool unused = false;
    return walk(root, unused);
  });
  if (rc == ERROR_SUCCESS) *result = NewHandle(key);
  return rc;
}

}  // namespace

// Reserved and options are ignored; a missing subkey gives ERROR_FILE_NOT_FOUND and nothing is
// created.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR subKey, DWORD, REGSAM samDesired, PHKEY result) {
  return OpenOrCreate(hKey, subKey, samDesired, result, nullptr, false);
}

// Class, options and security attributes are ignored; the disposition says whether any key along
// the path was new.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
  return OpenOrCreate(hKey, subKey, samDesired, result, disposition, true);
}

LSTATUS RegCloseKey(HKEY hKey) {
  // The predefined roots are never registered, so closing one succeeds and does nothing.
  if (HiveName(hKey)) return ERROR_SUCCESS;
  auto* open = reinterpret_cast<OpenKey*>(hKey);
  {
    std::lock_guard<std::mutex> guard(g_keysMutex);
    if (!hKey || !g_keys.erase(open)) return ERROR_INVALID_HANDLE;
  }
  // Deleted after leaving the lock; once erased, Resolve can no longer hand the pointer out.
  delete open;
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY hKey) {
  OpenKey key;
  // Only validates the handle: Write already saves every change before it releases the lock.
  return Resolve(hKey, key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_QUERY_VALUE, key)) return rc;
  // A null name and an empty one both address the key's default value.
  std::wstring name = valueName ? valueName : L"";
  return ReadNode(key, [&](RegistryNode* node) -> LONG {
    RegistryValue* v = node->Value(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    return GiveData(v->data, data, cbData);
  });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_SET_VALUE, key)) return rc;
  // Null data is accepted only with a size of zero, which stores an empty value.
  if (!data && cbData) return ERROR_INVALID_PARAMETER;
  std::wstring name = valueName ? valueName : L"";
  return WriteNode(key, [&](RegistryNode* node, bool& changed) -> LONG {
    RegistryValue* v = node->Value(name);
    // A value set to what it holds already leaves the hive's file as it is.
    if (v && v->type == type && v->data.size() == cbData && (cbData == 0 || std::memcmp(v->data.data(), data, cbData) == 0))
      return ERROR_SUCCESS;
    // A new value is appended, so values enumerate in the order they were first set and keep the
    // case of that first name.
    if (!v) {
      node->values.push_back(RegistryValue{name, 0, {}});
      v = &node->values.back();
    }
    v->type = type;
    v->data.assign(data, data + cbData);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR valueName) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_SET_VALUE, key)) return rc;
  // Value names match case-insensitively; the key's other values keep their order.
  std::wstring folded = RegistryHive::Fold(valueName ? valueName : L"");
  return WriteNode(key, [&](RegistryNode* node, bool& changed) -> LONG {
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
      if (RegistryHive::Fold(it->name) == folded) {
        node->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR subKey) {
  OpenKey key;
  if (LONG rc = Open(hKey, 0, key)) return rc;
  std::vector<std::wstring> parts = Split(subKey);
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // a key cannot delete itself this way
  // Values of the key to delete do not block it; only subkeys do.
  return WriteNode(key, [&](RegistryNode* node, bool& changed) -> LONG {
    // Every part but the last is walked as an intermediate key; the last names the key to remove.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      node = node->Child(parts[i]);
      if (!node) return ERROR_FILE_NOT_FOUND;
    }
    auto it = node->children.find(RegistryHive::Fold(parts.back()));
    if (it == node->children.end()) return ERROR_FILE_NOT_FOUND;
    // A key that still has subkeys gives ERROR_ACCESS_DENIED and is left in place.
    if (!it->second->children.empty()) return ERROR_ACCESS_DENIED;
    node->children.erase(it);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPWSTR keyClass, LPDWORD cchClass,
                      PFILETIME lastWriteTime) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_ENUMERATE_SUB_KEYS, key)) return rc;
  return ReadNode(key, [&](RegistryNode* node) -> LONG {
    // Subkeys come in folded-name order, the map's own order; reaching index walks the map from
    // its start, so enumerating every subkey costs quadratic time.
    if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
    auto it = node->children.begin();
    std::advance(it, index);
    LONG rc = GiveName(it->second->name, name, cchName);
    if (rc != ERROR_SUCCESS) return rc;
    // No class or write time is stored: the class comes back empty and the time as zero.
    if (keyClass && cchClass && *cchClass) keyClass[0] = L'\0';
    if (cchClass) *cchClass = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD cbData) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_QUERY_VALUE, key)) return rc;
  return ReadNode(key, [&](RegistryNode* node) -> LONG {
    // Values come back by their position in the vector, which is the order they were first set.
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = node->values[index];
    LONG rc = GiveName(v.name, valueName, cchValueName);
    if (rc != ERROR_SUCCESS) return rc;
    if (type) *type = v.type;
    return GiveData(v.data, data, cbData);
  });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR keyClass, LPDWORD cchClass, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                         LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                         LPDWORD securityDescriptor, PFILETIME lastWriteTime) {
  OpenKey key;
  if (LONG rc = Open(hKey, KEY_QUERY_VALUE, key)) return rc;
  // Name lengths are in characters without the NUL, and the largest data size is in bytes.
  return ReadNode(key, [&](RegistryNode* node) -> LONG {
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& [folded, child] : node->children) maxKey = std::max<DWORD>(maxKey, child->name.size());
    for (const auto& v : node->values) {
      maxName = std::max<DWORD>(maxName, v.name.size());
      maxData = std::max<DWORD>(maxData, v.data.size());
    }
    if (keyClass && cchClass && *cchClass) keyClass[0] = L'\0';
    if (cchClass) *cchClass = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(node->children.size());
    if (maxSubKeyLen) *maxSubKeyLen = maxKey;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = static_cast<DWORD>(node->values.size());
    if (maxValueNameLen) *maxValueNameLen = maxName;
    if (maxValueLen) *maxValueLen = maxData;
    if (securityDescriptor) *securityDescriptor = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}
