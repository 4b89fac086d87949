// The work of the shared application's commands.
#pragma once

#include <win/Platform.h>

namespace SharedkitCommands {

AFX_EXT_CLASS void ExportGallery();          // KTN_DT
AFX_EXT_CLASS void RescaleBlocks();          // KTN_TZTK
AFX_EXT_CLASS void OpenWebSite();            // KTN_BZ
AFX_EXT_CLASS void CheckUpdate();            // KTN_SJ
AFX_EXT_CLASS void PlantSchedule();          // KTN_YLB
AFX_EXT_CLASS void MunicipalNotice();        // KTN_SZB
AFX_EXT_CLASS void InstallationNotice();     // KTN_AZB
AFX_EXT_CLASS void DecorationNotice();       // KTN_ZSB
AFX_EXT_CLASS void StructureNotice();        // KTN_JGB
AFX_EXT_CLASS void ArchitectureNotice();     // KTN_JZB
AFX_EXT_CLASS void DrawTable();              // KTN_BG
AFX_EXT_CLASS void LandscapeGallery();       // KTN_YL
AFX_EXT_CLASS void MunicipalGallery();       // KTN_SZ
AFX_EXT_CLASS void InstallationGallery();    // KTN_AZ
AFX_EXT_CLASS void DecorationGallery();      // KTN_ZS
AFX_EXT_CLASS void StructureGallery();       // KTN_JG
AFX_EXT_CLASS void ArchitectureGallery();    // KTN_JZ

// The address KTN_BZ opens: [Product] HomePage of the product's ini, else the product's site.
AFX_EXT_CLASS CString GetProductWebSite();
// The factor KTN_TZTK applies to a reference of width w and height h to match a reference of
// W x H: the mean of the two ratios; false when any of the four is zero or not finite, or the
// factor would not be.
AFX_EXT_CLASS bool RescaleFactor(double W, double H, double w, double h, double& factor);

}  // namespace SharedkitCommands
