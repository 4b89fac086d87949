#pragma once
// The registry work of the registration program: every host product found under
// HKLM "SOFTWARE\Autodesk\AutoCAD\<release>\<product>" gets (or loses) the suite's application
// key, which makes the host load the start-up loader sys<NN>\Kickoff.arx of the install folder
// when it starts; on removal the suite's folders also leave every profile's support path.
//
// All text is wide from end to end. Failures are counted and described, never hidden: a product
// that cannot be written is reported and the others are still done.
#include <win/Platform.h>

#include <vector>

#include "HostProductInfo.h"
#include "RegsetupApi.h"

class REGSETUP_API CHostRegistration {
 public:
  // The suite's key below a product's Applications key.
  static LPCTSTR SuiteKeyName();
  static LPCTSTR HostRootKey();

  // installFolder is the suite's install folder (the program's own), with or without a
  // trailing separator.
  explicit CHostRegistration(const CString& installFolder);
  const CString& InstallFolder() const { return m_folder; }

  // Every release with a usable product; false when there is none.
  bool EnumHostProducts(std::vector<HostProductInfo>& products);
  // The first usable product of a release (product names without a year from 2004 to 2014
  // are skipped, not the release); false when it has none.
  bool ReadHostProduct(HostProductInfo& product);
  // Writes the suite's application key (always, with fresh values) or removes it with the suite's
  // folders of every recorded profile; false when a write failed (see Errors).
  bool ApplyHostProduct(const HostProductInfo& product);
  // Writes the profile's support path without the suite's folders (compared piece by piece,
  // without regard to case); a path without them is not written. False when the write failed.
  bool RemoveSuitePaths(const HostProductInfo& product, const CString& profile, const CString& supportPath);
  // Every product found gets the flag and ApplyHostProduct; false when none was found or a write
  // failed.
  bool ApplyAll(bool enabled);

  // The release number NN of a release key ("R17.2" gives "17").
  static CString ReleaseNumber(const CString& releaseKey);
  // The year of a product name ("AutoCAD 2009" gives 2009; 0 when there is none).
  static int ProductYear(const CString& productName);
  // The loader's path for a release: <folder>sys<NN>\Kickoff.arx.
  CString LoaderPath(const CString& releaseKey) const;
  // The suite's folders for a release: <folder>sys, <folder>SysDll, <folder>sys<NN>.
  std::vector<CString> SuiteFolders(const CString& releaseKey) const;
  // The path without the pieces that name one of the folders; the rest kept as it was.
  static CString WithoutFolders(const CString& path, const std::vector<CString>& folders);

  // What failed since the object was made, one line each.
  const std::vector<CString>& Errors() const { return m_errors; }
  // What was done, one line each.
  const std::vector<CString>& Done() const { return m_done; }

 private:
  void Fail(const CString& what);
  CString m_folder;  // ends with "\"
  std::vector<CString> m_errors;
  std::vector<CString> m_done;
};
