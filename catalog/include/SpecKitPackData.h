// The kit-pack catalogue of one specialty: its name, icon folder, kind of
// pages, two page addresses and its packs, each an object of the class its
// install type needs.
//
// Packs are shared by the catalogue and its copies and freed with the last of
// them; a pack that goes while it downloads stops its download first. A
// pointer handed out stays valid until the catalogue loads again.
#pragma once

#include <win/Platform.h>

#include <memory>
#include <vector>

#include "KitPackDefine.h"
#include "SpecKitPackNode.h"
#include "TagItem.h"

class AFX_EXT_CLASS CSpecKitPackData {
 public:
  CSpecKitPackData() = default;
  CSpecKitPackData(const CSpecKitPackData&) = default;
  CSpecKitPackData& operator=(const CSpecKitPackData&) = default;
  virtual ~CSpecKitPackData() = default;

  bool LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError);

  const CString& GetSpecName() const { return m_strName; }
  const CString& GetDescribeUrl() const { return m_strDescribeUrl; }
  const CString& GetVoteUrl() const { return m_strVoteUrl; }
  OV::UrlType GetUrlType() const { return m_urlType; }
  // The catalogue's folder + ImagePath + "\".
  CString GetImagePath() const;

  int GetKitPackNodeCount() const { return static_cast<int>(m_nodes.size()); }
  bool GetKitPackIndex(LPCTSTR lpszName, int& nIndex) const;
  bool GetKitPackNodePtr(int nIndex, CSpecKitPackNode*& pNode) const;
  bool GetKitPackNodePtr(LPCTSTR lpszName, CSpecKitPackNode*& pNode) const;
  bool GetKitPackName(int nIndex, CString& strName) const;
  bool GetKitPackIconURL(int nIndex, CString& strUrl) const;
  bool GetKitPackIconURL(LPCTSTR lpszName, CString& strUrl) const;
  bool GetKitPackIconFile(int nIndex, CString& strFile) const;
  bool GetKitPackIconFile(LPCTSTR lpszName, CString& strFile) const;

  // Starts a pack's download with the catalogue's image folder as its icon
  // folder.
  bool AsyncDownloadKitPack(int nIndex, LPTSTR lpszError);
  bool AsyncDownloadKitPack(LPCTSTR lpszName, LPTSTR lpszError);

  // The packs, in catalogue order, with a tag of that name (any case).
  int GetKitPackNodesByTagName(LPCTSTR lpszTagName, std::vector<CSpecKitPackNode*>& nodes) const;
  // DownloadUrls of the first pack with a tag of that name.
  bool GetUrlByTagName(LPCTSTR lpszTagName, CString& strUrl) const;
  // The distinct tags (names compared with case) by ascending SortOrder.
  int GetSortedTagItems(std::vector<CTagItem>& items) const;

 private:
  void ClearNodes();

  CString m_strFileName;
  CString m_strName;
  CString m_strImagePath;
  OV::UrlType m_urlType = OV::UrlType_Unknown;
  CString m_strDescribeUrl;
  CString m_strVoteUrl;
  std::vector<std::shared_ptr<CSpecKitPackNode>> m_nodes;
};
