/*
 * Keeps six on/off switches, four for the point case and two for the line case, in the
 * QuantitySetting section of an INI file. Layer colour and name queries go to the CCompInfoData
 * singleton. Init records the file path that Save writes to, so Init must run first. Save also
 * saves the singleton's data and reports failure if either write fails.
 */
#include "QuantitySettingManager.h"

#include "CompInfoData.h"
#include "FileUtils.h"

#include <cstdlib>

namespace {

const LPCTSTR kSection = _T("QuantitySetting");

// The keys of the section, in the order they are read and written.
void SettingKeys(CStringArray& keys) {
  // Clears the array first, so the same array can be reused.
  keys.RemoveAll();
  keys.Add(_T("PointCaseColor"));
  keys.Add(_T("PointCaseLayer"));
  keys.Add(_T("PointCaseMirror"));
  keys.Add(_T("PointCaseRotate"));
  keys.Add(_T("LineCaseColor"));
  keys.Add(_T("LineCaseLayer"));
}

// On only when the value's leading integer is 1 ("1", "01", "1x").
int SwitchOf(const CString& value) { return _wtoi(value) == 1 ? 1 : 0; }

CString Decimal(int value) {
  CString text;
  text.Format(_T("%d"), value);
  return text;
}

}  // namespace

// These switches stay in force when Init fails.
CQuantitySettingManager::CQuantitySettingManager() : m_pointCase(1, 1, 1, 0, 0), m_lineCase(1, 1) {}

CQuantitySettingManager::CQuantitySettingManager(const CQuantitySettingManager& other)
    : m_strIniFile(other.m_strIniFile), m_pointCase(other.m_pointCase), m_lineCase(other.m_lineCase) {}

CQuantitySettingManager& CQuantitySettingManager::operator=(const CQuantitySettingManager& other) {
  if (this != &other) {
    m_strIniFile = other.m_strIniFile;
    m_pointCase = other.m_pointCase;
    m_lineCase = other.m_lineCase;
  }
  return *this;
}

CQuantitySettingManager::~CQuantitySettingManager() {}

bool CQuantitySettingManager::Init(LPCTSTR lpszIniFile) {
  // A null path is stored as empty. It is kept even when reading fails, so Save writes to the same
  // file.
  m_strIniFile = lpszIniFile ? lpszIniFile : _T("");
  CStringArray keys, values;
  SettingKeys(keys);
  FileUtils::ReadIni(kSection, keys, values, m_strIniFile);
  // Any count other than six leaves every switch as it was.
  if (values.GetSize() != 6) return false;
  // Values come in SettingKeys order: indexes 0 to 3 are the point case, 4 and 5 the line case.
  m_pointCase.SetCaseColor(SwitchOf(values[0]));
  m_pointCase.SetCaseLayer(SwitchOf(values[1]));
  m_pointCase.SetCaseMirror(SwitchOf(values[2]));
  m_pointCase.SetCaseRotate(SwitchOf(values[3]));
  m_lineCase.SetCaseColor(SwitchOf(values[4]));
  m_lineCase.SetCaseLayer(SwitchOf(values[5]));
  return true;
}

bool CQuantitySettingManager::Save() const {
  CStringArray keys, values;
  SettingKeys(keys);
  values.Add(Decimal(m_pointCase.GetCaseColor()));
  values.Add(Decimal(m_pointCase.GetCaseLayer()));
  values.Add(Decimal(m_pointCase.GetCaseMirror()));
  values.Add(Decimal(m_pointCase.GetCaseRotate()));
  values.Add(Decimal(m_lineCase.GetCaseColor()));
  values.Add(Decimal(m_lineCase.GetCaseLayer()));
  if (!FileUtils::WriteIni(kSection, keys, values, m_strIniFile)) return false;
  // The error text that the singleton's Save writes is not used here.
  TCHAR error[260] = {0};
  return CCompInfoData::GetSingletonPtr()->Save(error);
}

unsigned short CQuantitySettingManager::GetLayerColor(KTN::CompType eType) const {
  UINT color = 0;
  // A failed lookup gives 0. The colour is cut to 16 bits: 256 stays 256, but 70000 becomes 4464.
  if (!CCompInfoData::GetSingletonPtr()->GetLayerColor(eType, color)) return 0;
  return static_cast<unsigned short>(color);
}

void CQuantitySettingManager::SetLayerColor(KTN::CompType eType, unsigned short nColor) {
  CCompInfoData::GetSingletonPtr()->SetLayerColor(eType, nColor);
}

CString CQuantitySettingManager::GetLayerName(KTN::CompType eType) {
  CString name;
  // A failed lookup gives an empty name.
  if (!CCompInfoData::GetSingletonPtr()->GetLayerName(eType, name)) return CString();
  return name;
}

CString CQuantitySettingManager::GetTypeName(KTN::CompType eType) { return CCompInfoData::GetTypeName(eType); }
