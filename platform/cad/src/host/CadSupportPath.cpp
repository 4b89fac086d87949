/*
 * Holds the ordered folders searched for support files and finds files in them. setPreference
 * splices a run of folders into the list and remembers its start and length, so each later call
 * replaces the previous run with the new pieces. findFile tries the exact name in each folder,
 * then a case-blind scan of that folder.
 */
#include "cad/CadSupportPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "cad/AcDbSymbolTable.h"

namespace {
std::string native(const std::wstring& w) { return ktn::paths::Native(w); }

bool isFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring baseName(const std::wstring& p) {
  size_t s = p.find_last_of(L"/\\");
  return s == std::wstring::npos ? p : p.substr(s + 1);
}
}  // namespace

void CadSupportPath::setFolders(std::vector<std::wstring> folders) {
  m_folders = std::move(folders);
  m_preference.clear();
  m_hasPreference = false;
  m_preferenceAt = m_preferenceCount = 0;
}

// Empty pieces are dropped, so "a;;b;" gives {"a","b"}.
std::vector<std::wstring> CadSupportPath::split(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t semi = text.find(L';', pos);
    std::wstring one = text.substr(pos, semi == std::wstring::npos ? std::wstring::npos : semi - pos);
    if (!one.empty()) out.push_back(one);
    if (semi == std::wstring::npos) break;
    pos = semi + 1;
  }
  return out;
}

void CadSupportPath::setPreference(const std::wstring& text) {
  // The first call, or a call made after the list shrank below the old run, places the run at the
  // end of the list.
  if (!m_hasPreference || m_preferenceAt + m_preferenceCount > m_folders.size()) {
    m_preferenceAt = m_folders.size();
    m_preferenceCount = 0;
    m_hasPreference = true;
  }
  std::vector<std::wstring> pieces = split(text);
  m_folders.erase(m_folders.begin() + (long)m_preferenceAt, m_folders.begin() + (long)(m_preferenceAt + m_preferenceCount));
  m_folders.insert(m_folders.begin() + (long)m_preferenceAt, pieces.begin(), pieces.end());
  m_preferenceCount = pieces.size();
  m_preference = text;
}

std::wstring CadSupportPath::findFile(const std::wstring& fileName) const {
  if (fileName.empty()) return L"";
  // A name containing any slash is looked up as given, and the folders are not used.
  bool hasDir = fileName.find_first_of(L"/\\") != std::wstring::npos;
  std::vector<std::wstring> dirs;
  if (hasDir)
    dirs.push_back(L"");
  else
    dirs = m_folders;
  for (const auto& dirIn : dirs) {
    std::wstring dir = dirIn;
    // For example, folder "lib" and "x.lsp" give "lib/x.lsp".
    if (!dir.empty() && dir.back() != L'/' && dir.back() != L'\\') dir += L'/';
    std::wstring full = dir + fileName;
    if (isFile(native(full))) return full;
    // Names are matched without case when the exact one is missing.
    std::wstring folder = hasDir ? fileName.substr(0, fileName.find_last_of(L"/\\") + 1) : dir;
    std::wstring want = baseName(fileName);
    DIR* d = opendir(native(folder.empty() ? L"." : folder).c_str());
    if (!d) continue;
    std::wstring found;
    while (dirent* e = readdir(d)) {
      std::wstring n = CodePage::FromUtf8(e->d_name);
      // The first matching entry that readdir returns wins, and the result keeps the name as it is
      // on disk.
      if (cadNameEqual(n, want)) {
        found = folder + n;
        break;
      }
    }
    closedir(d);
    if (!found.empty()) return found;
  }
  return L"";
}

// Reads the whole file as raw bytes. bytes is cleared only after the open succeeds, so a failed
// open leaves it unchanged.
bool CadSupportPath::readFile(const std::wstring& path, std::string& bytes) {
  FILE* f = std::fopen(native(path).c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return true;
}
