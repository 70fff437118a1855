/*
 * Edits its by-value argument in place, so a moved-in string is not copied.
 */
#include "media/cache/normalize_slashes.h"

#include <algorithm>

std::string NormalizeSlashesMove(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
