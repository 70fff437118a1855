#pragma once
// Every line the companion writes goes to standard error as
// "YYYY/MM/DD hh:mm:ss.uuuuuu [dovrane-stream] message", one whole line at a time.
#include <string>

void CompanionLog(const std::string& message);
// The stamp alone, for tests and for lines without the tag.
std::string CompanionLogStamp();
// A picture rectangle as the log lines write it: "[x y w h]".
std::string RectText(const float rect[4]);
