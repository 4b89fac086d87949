#pragma once
// What libPlatformWebView.so exports to the libraries and programs that use it. The library is
// built with hidden visibility: what its headers do not mark stays inside it.
#define KTN_WEBVIEW_API __attribute__((visibility("default")))
