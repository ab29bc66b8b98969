// The addresses of web pages followed, shared by HTML links (visited colour) and the web browser
// window's back button: a ring of 500 indexed by count modulo 500.
#pragma once

#include <cstdint>
#include <string>

constexpr int kWebHistoryMax = 500;

extern std::u16string g_webHistory[kWebHistoryMax];
extern int g_webHistoryCount;     // starts 0
extern int g_webHistoryPosition;  // starts -1

// Appends an address: the oldest slot is reused once 500 are held; the position becomes the old count - 1.
void AddWebHistory(const std::u16string& address);
// Whether an address equals one of the held ones, ignoring case.
bool IsInWebHistory(const std::u16string& address);
// Empties the ring (tests, log-out).
void ClearWebHistory();
// A number that changes whenever the ring does: a link drawn before and after it may differ in colour.
uint64_t WebHistoryChanges();
