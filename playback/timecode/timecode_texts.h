#pragma once
// The short time texts of counters, tooltips and labels, built on
// FormatTimecode, and the fraction labels of proxy tiers and scales.
#include <cstdint>
#include <string>

// FormatTimecode without its frames field and without a leading "00:" hours
// group: 00:01:23:12 gives "01:23", 01:02:03;04 gives "01:02:03".
std::string ShortTimecodeText(int64_t frame, double fps, bool drop_frame);

// "HH:MM:SS" of whole seconds; negative values give 00:00:00, values past
// 100000 hours are held there. Hours do not wrap.
std::string FormatHms(double seconds);

// "1/N" with N = 1 / scale rounded; "1/1" when N is 1 or less; "?" for a
// scale of 0 or below.
std::string ProxyTierLabel(float scale);

// "1/1" from 0.999999 up; else "1/" and the whole part of 1 / scale + 0.5.
std::string ScaleFractionLabel(float scale);
