#pragma once
// The host's support path: the folders where applications, LISP files and other support files
// named without a folder are looked for, in order.
#include "cad/CadApi.h"
#include <string>
#include <vector>

class KTN_CAD_API CadSupportPath {
 public:
  const std::vector<std::wstring>& folders() const { return m_folders; }
  void setFolders(std::vector<std::wstring> folders) { m_folders = std::move(folders); }
  // Adds a folder after those already on the path.
  void add(const std::wstring& folder) { m_folders.push_back(folder); }

  // The file of that name: a name with a folder as it is, a bare name along the path. The exact
  // name first; else a name on disk that matches without case. Empty when no file is found.
  std::wstring findFile(const std::wstring& fileName) const;
  // The bytes of a file found by findFile; false when it cannot be read.
  static bool readFile(const std::wstring& path, std::string& bytes);

 private:
  std::vector<std::wstring> m_folders;
};
