#pragma once
// A web page in a browser on this machine can post to any loopback port. Its
// request starts with an HTTP request line or carries headers; real automation
// lines are JSON objects, so such a line marks a connection to refuse whole.
#include <string_view>

// True when the line reads like the start of an HTTP request ("GET /x HTTP/1.1",
// "POST ", "OPTIONS " and the other methods) or an HTTP header that browsers
// always send ("Host:", "Origin:", case-insensitive).
bool LooksLikeWebRequest(std::string_view line);
