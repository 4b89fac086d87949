// A downloadable kit pack of a specialty catalogue (or of the panel's page):
// its record fields, its download on a worker thread over the download
// engine, the progress and state kept under the pack's own lock, the
// post-download step that subclasses extend, and the state the user sees.
//
// The worker never outlives its pack: destroying a pack stops a running
// download and waits for its worker. A second start while the worker runs is
// refused. A worker that cannot start, a failed or refused task, a package
// that does not match its MD5 and a failed post-download step all leave the
// pack failed ("下载"), ready to be started again.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "ExternalFilesNode.h"
#include "InitAppInfo.h"
#include "KitPackDefine.h"
#include "KitPackRecord.h"
#include "MenuFileItem.h"
#include "UnloadAppInfo.h"

class CKitPackCfgData;
class CXTPPropExchangeSection;

class AFX_EXT_CLASS CSpecKitPackNode : public CKitPackRecord {
 public:
  CSpecKitPackNode();
  CSpecKitPackNode(const CSpecKitPackNode& other);
  CSpecKitPackNode& operator=(const CSpecKitPackNode& other);
  virtual ~CSpecKitPackNode();

  // The contents of a CAD plug-in package; a plain pack has none and ignores
  // the setters.
  virtual CExternalFilesNode GetExternalFilesNode() const { return CExternalFilesNode(); }
  virtual void SetExternalFilesNode(const CExternalFilesNode&) {}
  virtual CMenuFileItem GetMenuFileItem() const { return CMenuFileItem(); }
  virtual void SetMenuFileItem(const CMenuFileItem&) {}
  virtual CInitAppInfo GetInitAppInfo() const { return CInitAppInfo(); }
  virtual void SetInitAppInfo(const CInitAppInfo&) {}
  virtual CUnloadAppInfo GetUnloadAppInfo() const { return CUnloadAppInfo(); }
  virtual void SetUnloadAppInfo(const CUnloadAppInfo&) {}
  // The contents step: marks the contents as prepared.
  virtual bool InitExternalDatas();
  // The attribute IconURL, then the record fields.
  virtual void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

  // Record fields beyond the common ones.
  using CKitPackRecord::GetTagItems;
  int GetTagItems(std::vector<CTagItem>& items) const;
  bool AddTagItem(const CTagItem& item) { return m_pInner->AddTagItem(item); }
  const CString& GetIconURL() const { return m_strIconURL; }
  void SetIconURL(LPCTSTR lpszUrl) { m_strIconURL = lpszUrl; }
  // The record fields as one block.
  const CInnerKitPackNode& GetInnerNode() const { return *m_pInner; }

  // Starts the download (the icon first, into the icon folder). True when the
  // worker started, or when the package is already here and its post-download
  // step succeeded. The error text is the caller's 260 characters, or null.
  bool AsyncDownloadKitPack(LPCTSTR lpszIconFolder, LPTSTR lpszError);
  bool DownloadIcon(LPCTSTR lpszIconFolder, LPTSTR lpszError);
  // The package is here and matches its MD5. The digest is computed again
  // only when the file's size or time changed.
  bool IsKitPackDownloaded() const;
  DWORD GetDownloadRet() const;
  enumTaskStatus GetTaskStatus() const;
  double GetDownloadPos() const;
  bool IsInitedExternalDatas() const;
  bool IsReadyForSave() const;
  // Whether a worker of this pack is running.
  bool IsDownloading() const;
  // The state the user sees, against the installed list.
  OV::DownloadStatus GetDownloadStatus(const CKitPackCfgData* pCfgData) const;

 protected:
  // The post-download step: progress 100, result 0, state finished.
  virtual bool AfterDownloadKitPackSuccessed();
  // Stops a running download and waits for its worker; every destructor of
  // the hierarchy calls it before its own members go.
  void StopDownload();
  void CopyData(const CSpecKitPackNode& other);

  mutable CCriticalSection m_lock;

 private:
  static unsigned __stdcall FunDownloadKitPack(void* pPack);
  unsigned RunDownload();
  bool WaitOrCancel(DWORD dwMilliseconds);
  void SetState(DWORD dwRet, enumTaskStatus status, double dPos);

  CString m_strIconURL;
  DWORD m_dwDownloadRet = 0x10000000;
  enumTaskStatus m_taskStatus = enumTaskStatus_None;
  double m_dDownloadPos = 0.0;
  bool m_bInitedExternalDatas = false;

  HANDLE m_hWorker = nullptr;
  HANDLE m_hCancel = nullptr;

  // Package digest cache: the file's size and time when it was last checked.
  mutable CString m_strCachedFile;
  mutable long long m_nCachedSize = -1;
  mutable long long m_nCachedTime = 0;
  mutable CString m_strCachedMD5;
  mutable bool m_bCachedMatch = false;
};
