/*
 * Implements the Windows private profile (INI) functions on files reached through the path
 * mapping. Every call loads the whole file into lines and works on them in memory. When writing,
 * it saves all lines to a temporary file that is renamed over the original, all under one
 * process-wide mutex. Sections and keys match case-insensitively, and the first section with a
 * given name wins. UTF-16 files are rewritten in their own encoding; all others are rewritten as
 * Ansi.
 */
#include <win/Profile.h>

#include <win/CodePage.h>
#include <win/FileSystem.h>
#include <win/Paths.h>
#include <win/String.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_lock;  // one read-modify-write at a time within the process

// exists tells Save whether to check the old file for read-only and to copy its permissions.
struct IniFile {
  std::vector<std::wstring> lines;
  CodePage::TextEncoding encoding = CodePage::TextEncoding::Ansi;
  bool exists = false;
};

const wchar_t* kBlanks = L" \t\r\n";

std::wstring Trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::wstring::npos) return std::wstring();
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool SameName(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// The section name of a "[name]" line, or false.
bool SectionOf(const std::wstring& line, std::wstring& name) {
  std::wstring t = Trim(line);
  if (t.empty() || t[0] != L'[') return false;
  // Example: "[ Main ] x" gives Main; a line with no ']' takes everything after '['.
  size_t close = t.find(L']');
  name = Trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
  return true;
}

// Key and value of an entry line; false for blank lines and ';' comments.
bool EntryOf(const std::wstring& line, std::wstring& key, std::wstring& value) {
  std::wstring t = Trim(line);
  if (t.empty() || t[0] == L';') return false;
  size_t eq = t.find(L'=');
  // A line without '=' counts as a key with an empty value.
  if (eq == std::wstring::npos) {
    key = t;
    value.clear();
  } else {
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
  }
  return true;
}

// A file that cannot be opened yields no lines and exists false, so it reads as empty. Lines split
// at '\n', and a trailing '\r' is dropped. A final newline adds no empty line, so the CRLF that
// Save writes after every line reads back unchanged.
IniFile Load(const std::string& native) {
  IniFile ini;
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ini;
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  ini.exists = true;
  std::wstring text = CodePage::DecodeText(bytes, &ini.encoding);
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find(L'\n', start);
    std::wstring line = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    ini.lines.push_back(std::move(line));
    if (nl == std::wstring::npos) break;
    start = nl + 1;
  }
  return ini;
}

// The line range [begin, end) of the body of the first section of that name.
bool FindSection(const IniFile& ini, const wchar_t* section, size_t& header, size_t& end) {
  std::wstring name;
  size_t i = 0;
  for (; i < ini.lines.size(); ++i)
    if (SectionOf(ini.lines[i], name) && SameName(name, section)) break;
  if (i == ini.lines.size()) return false;
  header = i;
  // The body ends at the next header of any name, or at the end of the file; callers read the body
  // starting at header + 1.
  for (end = i + 1; end < ini.lines.size(); ++end)
    if (SectionOf(ini.lines[end], name)) break;
  return true;
}

// Copies at most size - 1 characters, always terminates, and returns the count without the
// terminator. Example: "hello" in a buffer of 4 gives "hel" and 3.
DWORD CopyString(const std::wstring& text, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
  wmemcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// Writes the items as null-terminated strings followed by one extra null. Example: {"ab", "c"}
// needs 6 characters; in 6 it returns 5, and in 5 it is cut to "ab" plus nulls and returns 3.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::wstring all;
  for (const std::wstring& s : items) {
    all += s;
    all += L'\0';
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  if (all.size() + 1 <= size) {
    wmemcpy(buffer, all.data(), all.size());
    buffer[all.size()] = 0;
    // An empty list still needs the second null that ends it.
    if (all.empty()) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  wmemcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

bool Save(const std::string& native, const IniFile& ini) {
  std::wstring text;
  for (const std::wstring& line : ini.lines) {
    text += line;
    text += L"\r\n";
  }
  CodePage::TextEncoding enc =
      ini.encoding == CodePage::TextEncoding::Utf16Le || ini.encoding == CodePage::TextEncoding::Utf16Be
          ? ini.encoding
          : CodePage::TextEncoding::Ansi;
  std::string bytes = CodePage::EncodeText(text, enc);
  std::string folder = ktn::paths::Parent(native);
  struct stat st;
  // Fails with ERROR_PATH_NOT_FOUND, before writing anything, when the folder is missing.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (ini.exists && ktn::paths::IsReadOnly(native)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!ktn::paths::IsWritableFolder(folder)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // The temporary file sits in the same folder and is named with the pid, so rename can replace
  // the target in one step.
  std::string temp = native + ".~" + std::to_string(getpid()) + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetLastError(ktn::paths::ErrorFromErrno(errno, temp));
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Gives the new file the old file's permission bits, so they survive the rename.
  if (ok && ini.exists && stat(native.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
  if (close(fd) != 0) ok = false;
  // On any failure the temporary file is removed and the original is left as it was.
  if (!ok || rename(temp.c_str(), native.c_str()) != 0) {
    SetLastError(ktn::paths::ErrorFromErrno(errno, native));
    unlink(temp.c_str());
    return false;
  }
  return true;
}

// Rejects null, empty and CheckName-refused names with ERROR_INVALID_PARAMETER.
bool Map(LPCWSTR fileName, std::string& native) {
  if (!fileName || !*fileName || ktn::paths::CheckName(fileName) != ERROR_SUCCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  native = ktn::paths::Native(fileName);
  return true;
}

}  // namespace

// A null section lists all section names, and a null key lists the keys of the section, both in
// CopyList's form. Otherwise it returns the value of the first matching key, with one pair of
// matching quotes stripped. A missing file, section or key gives the default with its trailing
// spaces removed.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::string native;
  IniFile ini;
  // A bad file name still gets an answer, read from an empty file.
  if (Map(fileName, native)) ini = Load(native);
  if (!section) {
    std::vector<std::wstring> names;
    std::wstring name;
    for (const std::wstring& line : ini.lines)
      if (SectionOf(line, name)) names.push_back(name);
    return CopyList(names, buffer, size);
  }
  size_t header = 0, end = 0;
  bool found = FindSection(ini, section, header, end);
  if (!key) {
    std::vector<std::wstring> keys;
    std::wstring k, v;
    if (found)
      for (size_t i = header + 1; i < end; ++i)
        if (EntryOf(ini.lines[i], k, v)) keys.push_back(k);
    return CopyList(keys, buffer, size);
  }
  if (found) {
    std::wstring k, v;
    for (size_t i = header + 1; i < end; ++i) {
      if (EntryOf(ini.lines[i], k, v) && SameName(k, key)) {
        if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
        return CopyString(v, buffer, size);
      }
    }
  }
  std::wstring def = defaultValue ? defaultValue : L"";
  while (!def.empty() && def.back() == L' ') def.pop_back();
  return CopyString(def, buffer, size);
}

// A null key deletes the section from its header up to the next header, blank lines included, and
// a null value deletes the key. Deleting something that is not there succeeds without saving.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section && !key && !value) return FALSE;
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  std::string native;
  if (!Map(fileName, native)) return FALSE;
  IniFile ini = Load(native);
  size_t header = 0, end = 0;
  bool found = FindSection(ini, section, header, end);
  if (!key) {
    if (!found) return TRUE;
    ini.lines.erase(ini.lines.begin() + static_cast<long>(header), ini.lines.begin() + static_cast<long>(end));
    return Save(native, ini) ? TRUE : FALSE;
  }
  std::wstring k, v;
  size_t at = end;
  if (found) {
    for (size_t i = header + 1; i < end; ++i)
      if (EntryOf(ini.lines[i], k, v) && SameName(k, key)) {
        at = i;
        break;
      }
  }
  if (!value) {
    if (!found || at == end) return TRUE;
    ini.lines.erase(ini.lines.begin() + static_cast<long>(at));
    return Save(native, ini) ? TRUE : FALSE;
  }
  if (!found) {
    // A new section goes at the end, after a blank line unless the last line is already blank.
    if (!ini.lines.empty() && !Trim(ini.lines.back()).empty()) ini.lines.emplace_back();
    ini.lines.push_back(L"[" + std::wstring(section) + L"]");
    ini.lines.push_back(std::wstring(key) + L"=" + value);
  } else if (at != end) {
    // The existing key keeps its own spelling; only its value changes.
    ini.lines[at] = k + L"=" + value;
  } else {
    // After the last entry of the section, before the blank lines that end it.
    size_t insert = end;
    while (insert > header + 1 && Trim(ini.lines[insert - 1]).empty()) --insert;
    // Example: the lines [S], a=1, a blank line and [T] give header 0 and end 3. insert backs up
    // over the blank line to 2, so the new key follows a=1.
    ini.lines.insert(ini.lines.begin() + static_cast<long>(insert), std::wstring(key) + L"=" + value);
  }
  return Save(native, ini) ? TRUE : FALSE;
}

// Reads the value as text into 64 characters with kMissing as the default, so a result equal to
// kMissing means no value was found and defaultValue is returned.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  wchar_t buffer[64];
  static const wchar_t kMissing[] = L"\x01missing\x01";
  GetPrivateProfileStringW(section, key, kMissing, buffer, 64, fileName);
  if (wcscmp(buffer, kMissing) == 0) return static_cast<UINT>(defaultValue);
  const wchar_t* p = buffer;
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  // Read as Windows does: in 32 bits without sign, wrapping around past them; the sign negates
  // that value.
  UINT n = 0;
  // Example: "0x1F" gives 31 and "-5" gives 4294967291. Reading stops at the first character that
  // is not a digit, so "12ab" gives 12.
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
    for (p += 2;; ++p) {
      UINT digit;
      if (*p >= L'0' && *p <= L'9')
        digit = static_cast<UINT>(*p - L'0');
      else if (*p >= L'a' && *p <= L'f')
        digit = static_cast<UINT>(*p - L'a' + 10);
      else if (*p >= L'A' && *p <= L'F')
        digit = static_cast<UINT>(*p - L'A' + 10);
      else
        break;
      n = n * 16 + digit;
    }
  } else {
    while (*p >= L'0' && *p <= L'9') n = n * 10 + static_cast<UINT>(*p++ - L'0');
  }
  return negative ? 0u - n : n;
}

// Returns each entry of the section as key=value, with the blanks around both parts trimmed, or
// just the key for a line without '='. Comments and blank lines are left out, and a null section
// gives an empty list.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::string native;
  IniFile ini;
  if (section && Map(fileName, native)) ini = Load(native);
  std::vector<std::wstring> entries;
  size_t header = 0, end = 0;
  if (section && FindSection(ini, section, header, end)) {
    std::wstring k, v;
    for (size_t i = header + 1; i < end; ++i)
      if (EntryOf(ini.lines[i], k, v))
        entries.push_back(ini.lines[i].find(L'=') == std::wstring::npos ? k : k + L"=" + v);
  }
  return CopyList(entries, buffer, size);
}
