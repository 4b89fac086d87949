// The settings of quantity take-off: how exploded blocks are recombined into
// point components, how lines are filtered into line components (section
// QuantitySetting of the product ini file), and the colour and name of each
// component type's layer (the component catalogue, CompInfo.xml).
#pragma once

#include <win/Platform.h>

#include "CCombineInfo.h"
#include "CFilterInfo.h"
#include "KTN.h"

class AFX_EXT_CLASS CQuantitySettingManager {
 public:
  CQuantitySettingManager();
  CQuantitySettingManager(const CQuantitySettingManager& other);
  CQuantitySettingManager& operator=(const CQuantitySettingManager& other);
  virtual ~CQuantitySettingManager();

  // Keeps the ini path (null keeps an empty one) and reads the switches from
  // it: a value whose leading integer is 1 is on, anything else (a missing key
  // or file included) is off.
  bool Init(LPCTSTR lpszIniFile);
  // Writes the switches to the ini file, then saves the component catalogue;
  // the catalogue is left unsaved when the ini could not be written.
  bool Save() const;

  CCombineInfo GetPointCombineInfo() const { return m_pointCase; }
  void SetPointCombineInof(const CCombineInfo& info) { m_pointCase = info; }
  CFilterInfo GetLineFilterInfo() const { return m_lineCase; }
  void SetLineFilterInfo(const CFilterInfo& info) { m_lineCase = info; }

  // The layer of a component type, from the component catalogue of the
  // process: colour 0 and an empty name when the catalogue lacks the type.
  unsigned short GetLayerColor(KTN::CompType eType) const;
  void SetLayerColor(KTN::CompType eType, unsigned short nColor);
  CString GetLayerName(KTN::CompType eType);

  static CString GetTypeName(KTN::CompType eType);

 private:
  CString m_strIniFile;
  CCombineInfo m_pointCase;
  CFilterInfo m_lineCase;
};
