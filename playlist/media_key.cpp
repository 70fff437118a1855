/*
 * Normalizes the path, returns early for empty keys and movies, and otherwise swaps the digits
 * found in the file name alone for one "#".
 */
#include "playlist/media_key.h"

#include <optional>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "media/kinds/media_kinds.h"

std::string MediaKeyOf(std::string_view path) {
    std::string key = NormalizePathKey(path);
    if (key.empty() || IsMovieExtension(LowerExtensionOf(key))) return key;

    const std::size_t name_start = key.rfind('/') + 1;  // 0 when there is no folder
    const std::optional<FrameDigits> digits = FrameDigitsOfName(std::string_view(key).substr(name_start));
    if (!digits) return key;

    // The digit position counts from the start of the name: in "/s/plate.1001.exr", 3 + 6 gives 9.
    const std::size_t first_digit = name_start + digits->pos;
    return key.replace(first_digit, digits->length, "#");
}
