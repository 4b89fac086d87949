#pragma once
// The host product's entries in the registry store, as an installed host keeps them:
// HKLM "SOFTWARE\Autodesk\AutoCAD\<release>\<product>" with "ProductName", "AcadLocation" and
// the applications to load ("Applications\<name>" with LOADCTRLS and LOADER), and HKCU
// "...\<product>\Profiles" naming the current profile, whose "General" key holds the support
// path in "ACAD".
#include <string>
#include <vector>

namespace CadHostRegistry {
extern const wchar_t* const kRootKey;
extern const wchar_t* const kRelease;
extern const wchar_t* const kProduct;
extern const wchar_t* const kProductName;
extern const wchar_t* const kDefaultProfile;

// "SOFTWARE\Autodesk\AutoCAD\R17.2\ACAD-7001:804".
std::wstring ProductPath();
// Writes the product's entries: the name and program folder always, the profile and its support
// path only where missing (a user's path is kept). False when the store cannot be written.
bool Register(const std::wstring& programFolder, const std::vector<std::wstring>& defaultSupport);
// The current profile's support path, split at ";".
std::vector<std::wstring> SupportPath();
// The loaders of the applications to load at start (LOADCTRLS with the bit 2), in key order.
std::vector<std::wstring> StartupApplications();
}  // namespace CadHostRegistry
