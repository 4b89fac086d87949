/*
 * Binds libcurl's functions at run time instead of linking them. Get loads the library and looks
 * up every function exactly once per process, then caches the result; each exported wrapper checks
 * that result and either forwards its arguments or returns the failure value libcurl would give
 * for a handle it could not make. All wrappers therefore share one read-only table, which no call
 * changes after the first load.
 */
#include "CurlLibrary.h"

#include <win/SystemLibrary.h>

#include <mutex>
#include <string>

namespace ktn::net::curl {
namespace {

// The cached lookup result; `reason` holds the text easy_strerror gives when loading failed.
struct Functions {
  bool loaded = false;
  std::string reason;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  SetOption easy_setopt = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned, int, int*) = nullptr;
  CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
};

using ktn::systemlib::Find;

Functions LoadFunctions() {
  Functions f;
  // On failure Open leaves its reason in f.reason, and f goes back with loaded false and every
  // pointer null.
  void* library = ktn::systemlib::Open("libcurl.so.4", f.reason);
  if (!library) return f;
  // The chain stops at the first missing symbol, so f may hold some pointers and not others.
  bool all =
      Find(library, "curl_global_init", f.global_init) && Find(library, "curl_easy_init", f.easy_init) &&
      Find(library, "curl_easy_cleanup", f.easy_cleanup) && Find(library, "curl_easy_perform", f.easy_perform) &&
      Find(library, "curl_easy_strerror", f.easy_strerror) && Find(library, "curl_easy_setopt", f.easy_setopt) &&
      Find(library, "curl_slist_append", f.slist_append) && Find(library, "curl_slist_free_all", f.slist_free_all) &&
      Find(library, "curl_multi_init", f.multi_init) && Find(library, "curl_multi_add_handle", f.multi_add_handle) &&
      Find(library, "curl_multi_remove_handle", f.multi_remove_handle) &&
      Find(library, "curl_multi_perform", f.multi_perform) && Find(library, "curl_multi_poll", f.multi_poll) &&
      Find(library, "curl_multi_wakeup", f.multi_wakeup) && Find(library, "curl_multi_info_read", f.multi_info_read) &&
      Find(library, "curl_multi_cleanup", f.multi_cleanup);
  if (!all) {
    // A fresh table is returned so that loaded stays false and every pointer is null, rather than
    // the partly filled f.
    Functions none;
    none.reason = "libcurl.so.4 lacks a function the transfers call";
    return none;  // the library stays loaded: unloading what may have started is not safe
  }
  f.loaded = true;
  return f;
}

const Functions& Get() {
  static std::once_flag once;
  static Functions functions;
  // call_once makes concurrent first callers wait for one load. The table is never written again
  // afterwards, so later reads need no lock and easy_strerror can hand out reason.c_str() for the
  // life of the process.
  std::call_once(once, [] { functions = LoadFunctions(); });
  return functions;
}

}  // namespace

CURLcode global_init(long flags) { return Get().loaded ? Get().global_init(flags) : CURLE_FAILED_INIT; }
CURL* easy_init() { return Get().loaded ? Get().easy_init() : nullptr; }
void easy_cleanup(CURL* c) {
  if (Get().loaded) Get().easy_cleanup(c);
}
CURLcode easy_perform(CURL* c) { return Get().loaded ? Get().easy_perform(c) : CURLE_FAILED_INIT; }
const char* easy_strerror(CURLcode code) { return Get().loaded ? Get().easy_strerror(code) : Get().reason.c_str(); }
// This needs no loaded check: a failed load leaves easy_setopt null, and the easy_setopt template
// then returns CURLE_FAILED_INIT.
SetOption easy_setopt_function() { return Get().easy_setopt; }
curl_slist* slist_append(curl_slist* list, const char* text) {
  return Get().loaded ? Get().slist_append(list, text) : nullptr;
}
void slist_free_all(curl_slist* list) {
  if (Get().loaded) Get().slist_free_all(list);
}
CURLM* multi_init() { return Get().loaded ? Get().multi_init() : nullptr; }
CURLMcode multi_add_handle(CURLM* m, CURL* c) { return Get().loaded ? Get().multi_add_handle(m, c) : CURLM_BAD_HANDLE; }
CURLMcode multi_remove_handle(CURLM* m, CURL* c) {
  return Get().loaded ? Get().multi_remove_handle(m, c) : CURLM_BAD_HANDLE;
}
CURLMcode multi_perform(CURLM* m, int* running) {
  return Get().loaded ? Get().multi_perform(m, running) : CURLM_BAD_HANDLE;
}
CURLMcode multi_poll(CURLM* m, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready) {
  return Get().loaded ? Get().multi_poll(m, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}
CURLMcode multi_wakeup(CURLM* m) { return Get().loaded ? Get().multi_wakeup(m) : CURLM_BAD_HANDLE; }
CURLMsg* multi_info_read(CURLM* m, int* left) {
  // Setting *left to 0 lets a caller's loop that drains messages until none are left end at once.
  if (!Get().loaded) {
    if (left) *left = 0;
    return nullptr;
  }
  return Get().multi_info_read(m, left);
}
CURLMcode multi_cleanup(CURLM* m) { return Get().loaded ? Get().multi_cleanup(m) : CURLM_BAD_HANDLE; }

}  // namespace ktn::net::curl
