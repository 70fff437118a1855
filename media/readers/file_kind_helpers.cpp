/*
 * Answers the Flash test from the media kinds' roles and holds one fixed text.
 */
#include "media/readers/file_kind_helpers.h"

#include "media/kinds/media_kinds.h"

bool IsSwfPath(const std::string& path) { return FileSystemExtensionHasRole(path, kRenderedToFrames); }

std::string_view UnsupportedFormatText() { return "This format is not supported in this build."; }
