// What the test extension libraries report (see pages/TestPages.cpp), and how
// the tests tell their pages to answer.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testpages {

constexpr int kRefuseActivate = 1;
constexpr int kRefuseClose = 2;
constexpr int kCloseAtOnce = 4;
constexpr int kFailCreate = 8;

// "<library title>:<page>:<event>" in order.
std::vector<std::wstring>& Events();
// Keyed "<library title>:<page>".
std::map<std::wstring, int>& Behaviours();
// Other names for the pages "A", "B" and "C" of every library, keyed by those.
std::map<std::wstring, std::wstring>& Names();
void Reset();
// The events whose text holds the fragment.
std::vector<std::wstring> EventsWith(const std::wstring& fragment);

}  // namespace testpages
