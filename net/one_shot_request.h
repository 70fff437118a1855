#pragma once
// One HTTPS exchange for the sign-in features (token exchange, profile,
// contacts): its answer's body whatever the status, or "" when no usable
// answer came. The chain and the host name are checked, redirects are never
// followed, only https is spoken (plain http only to a loopback host, which is
// never proxied), 10 s time-outs, and an answer above 8 MiB reads as "". The
// request carries tokens and codes, so neither it nor its answer is logged.
#include <cstddef>
#include <string>

inline constexpr std::size_t kLargestOneShotAnswer = 8u << 20;

// "DovraneReview/" and the program's version.
std::string OneShotUserAgent();

// `headers` are header lines separated by CR LF ("Name: value\r\n...").
std::string WinHttpRequest(const std::string& method, const std::string& url, const std::string& headers,
                           const std::string& body);
