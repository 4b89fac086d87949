#pragma once
// What libPlatformUiKits.so exports. The library is built with hidden
// visibility: what its headers do not mark stays inside it.
#define KTN_UI_KITS_API __attribute__((visibility("default")))
