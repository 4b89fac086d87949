// Resource ids of the kit-pack panel library.
#pragma once

// A child dialog without controls: the specialty page, its view placeholder
// and the online resources page.
#define IDD_PANEL_PAGE 133
// A child dialog without controls: the installed-applications grid.
#define IDD_PANEL_GRID 160
// The blank page an online resources page shows until its own page is there,
// and the page of a tag that names no page of its own.
#define IDR_HTML_BLANK 102
