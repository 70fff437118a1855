#pragma once
// The built-in input space that matches a colour space of an OpenColorIO
// configuration (its built-in twin). A picture whose input space has a twin
// can still be shown by the built-in pipeline and by the CPU paths that know
// only the built-in spaces. Safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The twin of the colour space called `name` with the given aliases (possibly
// none), found by the names configurations commonly use: first the name, then
// each alias in order, each with only A-Z lowered and compared whole. -1 when
// none matches; no OpenColorIO name leads to ProPhoto RGB (4).
int32_t BuiltinTwinOfOcioSpace(std::string_view name, const std::vector<std::string>& aliases);
