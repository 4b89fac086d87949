// The specialty catalogue SpecialtyInfo.xml: the building specialties for
// which kit packs are offered, in screen order. Only read by the suite.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "Singleton.h"
#include "SpecialtyInfoNode.h"

class AFX_EXT_CLASS CSpecialtyInfoData : public CSingleton<CSpecialtyInfoData> {
 public:
  CSpecialtyInfoData() = default;
  virtual ~CSpecialtyInfoData() = default;

  bool LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError);

  const CString& GetName() const { return m_strName; }
  // The folder of the file, with its backslash; empty when none was given.
  CString GetXmlPath() const;
  // GetXmlPath + ImagePath + "\".
  CString GetImagePath() const;
  int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
  bool GetNode(int nIndex, CSpecialtyInfoNode& node) const;
  // The first specialty of that name, without regard to case.
  bool GetNode(LPCTSTR lpszName, CSpecialtyInfoNode& node) const;

 private:
  static int SortForUI(std::vector<CSpecialtyInfoNode>& nodes, bool bSort);
  static bool CmpSpecialtyInfoNode(const CSpecialtyInfoNode& left, const CSpecialtyInfoNode& right);

  CString m_strFileName;
  CString m_strName;
  CString m_strImagePath;
  std::vector<CSpecialtyInfoNode> m_nodes;
};

// The one instance of the process lives in the library of the class.
extern template class CSingleton<CSpecialtyInfoData>;
