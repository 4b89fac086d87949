// The work of the shared application's commands.
#pragma once

#include <win/Platform.h>

namespace SharedkitCommands {

void ExportGallery();          // KTN_DT
void RescaleBlocks();          // KTN_TZTK
void OpenWebSite();            // KTN_BZ
void CheckUpdate();            // KTN_SJ
void PlantSchedule();          // KTN_YLB
void MunicipalNotice();        // KTN_SZB
void InstallationNotice();     // KTN_AZB
void DecorationNotice();       // KTN_ZSB
void StructureNotice();        // KTN_JGB
void ArchitectureNotice();     // KTN_JZB
void DrawTable();              // KTN_BG
void LandscapeGallery();       // KTN_YL
void MunicipalGallery();       // KTN_SZ
void InstallationGallery();    // KTN_AZ
void DecorationGallery();      // KTN_ZS
void StructureGallery();       // KTN_JG
void ArchitectureGallery();    // KTN_JZ

// The address KTN_BZ opens: [Product] HomePage of the product's ini, else the product's site.
AFX_EXT_CLASS CString GetProductWebSite();
// The factor KTN_TZTK applies to a reference of width w and height h to match a reference of
// W x H: the mean of the two ratios; false when any of the four is zero or not finite, or the
// factor would not be.
AFX_EXT_CLASS bool RescaleFactor(double W, double H, double w, double h, double& factor);

}  // namespace SharedkitCommands
