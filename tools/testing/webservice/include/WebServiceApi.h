#pragma once
// What libKtnWebService.so exports to the libraries and programs that use it. The library is built
// with hidden visibility: what its headers do not mark stays inside it.
#define KTN_WEBSERVICE_API __attribute__((visibility("default")))
