#pragma once
// Small classification helpers that sit beside the file kind probe: the Flash
// file test and the fixed text for formats this build cannot read. Pure; safe
// from any thread.
#include <cstdint>
#include <string>
#include <string_view>

// True when the path's extension, taken as the file system takes it (a name
// that starts with its only '.' has none), lower-cased, names a kind its
// renderer draws to pictures first (kRenderedToFrames: ".swf").
bool IsSwfPath(const std::string& path);

// "This format is not supported in this build.": the body of the
// "Unsupported Format" window and the error of automation replies that refuse a file.
std::string_view UnsupportedFormatText();
