// The suite's own pages: the HTML resources of its modules, shown through the
// address scheme "res://<module file name>/<id>" (as the framework's
// LoadFromResource builds it). A module registers its pages once under its
// instance handle; the browsers serve them from the table.
#pragma once
#include "WebApi.h"

#include <win/Types.h>

#include <optional>
#include <string>

namespace ktn::web {

struct HtmlResource {
  UINT id;
  const char* html;  // UTF-8
};

KTN_WEB_API void RegisterHtmlResources(HINSTANCE module, const HtmlResource* pages, size_t count);
KTN_WEB_API void UnregisterHtmlResources(HINSTANCE module);

// "res://<file name of module>/<id>".
KTN_WEB_API std::wstring ResourceUrl(HINSTANCE module, UINT id);
// The page's bytes for a "res://" address (the module named by its file name,
// with or without folders, any letter case); none when the address is not
// such a page.
KTN_WEB_API std::optional<std::string> ResourcePage(const std::wstring& url);
KTN_WEB_API bool IsResourceUrl(const std::wstring& url);

}  // namespace ktn::web
