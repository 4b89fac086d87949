#pragma once
// What libSitework.so exports to Sitework.arx. The library is built with hidden visibility.
#define SITEWORK_API __attribute__((visibility("default")))
