#pragma once

// What libDeskhub.so gives its program and its tests.
#define DESKHUB_API __attribute__((visibility("default")))
