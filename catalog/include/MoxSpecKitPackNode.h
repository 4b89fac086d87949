// A CAD plug-in kit pack: after its download the package (a zip archive) is
// unpacked into the install folder's temporary folder, its PackageContents.xml
// is read, and each program file and the menu file it names are put in place
// below External\ and sys\platform\.
//
// Nothing is unpacked unless the package matches its MD5, and nothing is
// copied unless every file taken from the package matches its own listed MD5.
// The contents step of one package runs once at a time, across threads and
// processes.
#pragma once

#include "SpecKitPackNode.h"

class CXTPPropExchange;

class AFX_EXT_CLASS CMoxSpecKitPackNode : public CSpecKitPackNode {
 public:
  CMoxSpecKitPackNode();
  CMoxSpecKitPackNode(const CMoxSpecKitPackNode& other);
  CMoxSpecKitPackNode& operator=(const CMoxSpecKitPackNode& other);
  ~CMoxSpecKitPackNode() override;

  CExternalFilesNode GetExternalFilesNode() const override;
  void SetExternalFilesNode(const CExternalFilesNode& node) override;
  CMenuFileItem GetMenuFileItem() const override;
  void SetMenuFileItem(const CMenuFileItem& item) override;
  CInitAppInfo GetInitAppInfo() const override;
  void SetInitAppInfo(const CInitAppInfo& info) override;
  CUnloadAppInfo GetUnloadAppInfo() const override;
  void SetUnloadAppInfo(const CUnloadAppInfo& info) override;
  // Unpacks the package and puts its files in place; false (traced) on any
  // failure.
  bool InitExternalDatas() override;
  // Reading also runs the contents step, so a catalogue puts the files of
  // every pack already downloaded in place again.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) override;

 protected:
  bool AfterDownloadKitPackSuccessed() override;

 private:
  void CopyData(const CMoxSpecKitPackNode& other);
  void ExchangeMoxMembers(CXTPPropExchange* pPX, int bLoading);
  bool RunContentsStep();

  CExternalFilesNode m_externalFiles;
  CMenuFileItem m_menuFile;
  CInitAppInfo m_initApp;
  CUnloadAppInfo m_unloadApp;
};
