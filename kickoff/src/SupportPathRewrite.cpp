/*
 * Puts suite folders in front of a ';'-separated support path unless an equal entry is already
 * there. Entries are compared only after ComparableEntry normalises them. The user's own text is
 * never edited, only prefixed.
 */
#include "SupportPathRewrite.h"

namespace SupportPathRewrite {

std::wstring ComparableEntry(const std::wstring& piece) {
  std::wstring s = piece;
  for (auto& c : s) {
    if (c == L'/') c = L'\\';
    // Only ASCII letters are folded; every other character compares exactly.
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  // Blanks around a piece are not part of the folder's name as the host reads the path.
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.pop_back();
  size_t start = s.find_first_not_of(L" \t");
  s = start == std::wstring::npos ? std::wstring() : s.substr(start);
  while (s.size() > 1 && s.back() == L'\\') s.pop_back();
  return s;
}

bool PathHasEntry(const std::wstring& path, const std::wstring& folder) {
  const std::wstring want = ComparableEntry(folder);
  // A blank folder matches nothing, not even the empty pieces of ";;".
  if (want.empty()) return false;
  size_t pos = 0;
  // The loop uses <= so an empty path still yields one empty piece, and a last entry without ';'
  // is still compared.
  while (pos <= path.size()) {
    size_t semi = path.find(L';', pos);
    // The piece runs to the next ';' or to the end of the path.
    std::wstring piece = path.substr(pos, semi == std::wstring::npos ? std::wstring::npos : semi - pos);
    if (ComparableEntry(piece) == want) return true;
    if (semi == std::wstring::npos) break;
    pos = semi + 1;
  }
  return false;
}

std::wstring PrependSuiteFolders(const std::wstring& path, const std::vector<std::wstring>& suiteFolders,
                                 const std::function<bool(const std::wstring&)>& exists, bool& changed) {
  changed = false;
  std::wstring front;
  for (const std::wstring& folder : suiteFolders) {
    // Checking front as well drops duplicates within suiteFolders, and the order of suiteFolders
    // is kept.
    if (folder.empty() || PathHasEntry(path, folder) || PathHasEntry(front, folder)) continue;
    // A null exists callback accepts every folder.
    if (exists && !exists(folder)) continue;
    front += folder + L";";
    changed = true;
  }
  // Each added folder already ends in ';', so the user's path follows directly. When nothing was
  // added, the path comes back untouched and changed stays false.
  return changed ? front + path : path;
}

}  // namespace SupportPathRewrite
