// String ids of the base library's string table.
#pragma once

#define IDS_BASEKIT_MSGBOX_CAPTION 1
