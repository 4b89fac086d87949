// libcurl, loaded when the first transfer starts rather than with the program: it and what it
// needs (TLS, Kerberos, LDAP, SSH and the rest) are a large share of what a program that links
// the suite loads, and most runs never transfer anything. The transfers call it through the
// functions below, named as libcurl's own without the "curl_" prefix.
#pragma once

#include <curl/curl.h>

namespace ktn::net::curl {

// libcurl is loaded once per process, on the first call from whichever thread. When it cannot be
// loaded or lacks a function, every call fails as libcurl's own would on a handle it could not
// make, and easy_strerror gives the system's reason.
CURLcode global_init(long flags);
CURL* easy_init();
void easy_cleanup(CURL* c);
CURLcode easy_perform(CURL* c);
const char* easy_strerror(CURLcode code);
curl_slist* slist_append(curl_slist* list, const char* text);
void slist_free_all(curl_slist* list);
CURLM* multi_init();
CURLMcode multi_add_handle(CURLM* m, CURL* c);
CURLMcode multi_remove_handle(CURLM* m, CURL* c);
CURLMcode multi_perform(CURLM* m, int* running);
CURLMcode multi_poll(CURLM* m, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
CURLMcode multi_wakeup(CURLM* m);
CURLMsg* multi_info_read(CURLM* m, int* left);
CURLMcode multi_cleanup(CURLM* m);

using SetOption = CURLcode (*)(CURL*, CURLoption, ...);
SetOption easy_setopt_function();
// The value goes on as the caller typed it, as to libcurl's own (a long, a pointer, a
// curl_off_t or a callback).
template <class T>
CURLcode easy_setopt(CURL* c, CURLoption option, T value) {
  SetOption f = easy_setopt_function();
  return f ? f(c, option, value) : CURLE_FAILED_INIT;
}

}  // namespace ktn::net::curl
