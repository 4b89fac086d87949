#pragma once
// The host's support path: the folders where applications, LISP files and other support files
// named without a folder are looked for, in order.
#include "cad/CadApi.h"
#include <string>
#include <vector>

class KTN_CAD_API CadSupportPath {
 public:
  const std::vector<std::wstring>& folders() const { return m_folders; }
  // Replaces every folder (the preference included).
  void setFolders(std::vector<std::wstring> folders);
  // Adds a folder after those already on the path.
  void add(const std::wstring& folder) { m_folders.push_back(folder); }

  // The user's support path (the profile's text, folders separated by ";"), exactly as it was
  // given. Its folders stand on the path where the preference was first set (after the folders
  // added before it); setting it again replaces them there.
  const std::wstring& preference() const { return m_preference; }
  void setPreference(const std::wstring& text);
  // The folders of a support path text: split at ";", empty pieces left out.
  static std::vector<std::wstring> split(const std::wstring& text);

  // The file of that name: a name with a folder as it is, a bare name along the path. The exact
  // name first; else a name on disk that matches without case. Empty when no file is found.
  std::wstring findFile(const std::wstring& fileName) const;
  // The bytes of a file found by findFile; false when it cannot be read.
  static bool readFile(const std::wstring& path, std::string& bytes);

 private:
  std::vector<std::wstring> m_folders;
  std::wstring m_preference;
  bool m_hasPreference = false;
  size_t m_preferenceAt = 0, m_preferenceCount = 0;  // where its folders stand in m_folders
};
