#pragma once
// The host product's entries in the registry store, as an installed host keeps them:
// HKLM "SOFTWARE\Autodesk\AutoCAD\<release>\<product>" with "ProductName", "AcadLocation" and
// the applications to load ("Applications\<name>" with LOADCTRLS and LOADER), and HKCU
// "...\<product>\Profiles" naming the current profile, whose "General" key holds the support
// path in "ACAD".
#include "cad/CadApi.h"
#include <string>
#include <vector>

namespace CadHostRegistry {
extern KTN_CAD_API const wchar_t* const kRootKey;
extern KTN_CAD_API const wchar_t* const kRelease;
extern KTN_CAD_API const wchar_t* const kProduct;
extern KTN_CAD_API const wchar_t* const kProductName;
extern KTN_CAD_API const wchar_t* const kDefaultProfile;

// "SOFTWARE\Autodesk\AutoCAD\R17.2\ACAD-7001:804".
KTN_CAD_API std::wstring ProductPath();
// Writes the product's entries: the name and program folder always, the profile and its support
// path only where missing (a user's path is kept). False when the store cannot be written.
KTN_CAD_API bool Register(const std::wstring& programFolder, const std::vector<std::wstring>& defaultSupport);
// The current profile's support path, split at ";".
KTN_CAD_API std::vector<std::wstring> SupportPath();
// The current profile's support path as the profile holds it; empty when there is none.
KTN_CAD_API std::wstring SupportPathText();
// Writes the current profile's support path. True when written, and when the host has no
// profile in the store (nothing to keep it in); false when the store refuses the write.
KTN_CAD_API bool SetSupportPathText(const std::wstring& text);
// The loaders of the applications to load at start (LOADCTRLS with the bit 2), in key order.
KTN_CAD_API std::vector<std::wstring> StartupApplications();
}  // namespace CadHostRegistry
