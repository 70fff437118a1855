// Writes the desktop entry from its template, the types a file manager offers
// to open with the player put in from the readers' declared media kinds, so
// that a reader's type reaches the desktop with the reader.
// Usage: make_desktop_entry TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "media/kinds/media_kinds.h"

namespace {

constexpr std::string_view kMediaTypesMark = "@MEDIA_TYPES@";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string entry = text.str();
    const std::size_t mark = entry.find(kMediaTypesMark);
    if (!in || mark == std::string::npos) {
        std::fprintf(stderr, "%s: no %s in %s\n", argv[0], kMediaTypesMark.data(), argv[1]);
        return 1;
    }
    entry.replace(mark, kMediaTypesMark.size(), DesktopMimeTypes());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << entry;
    return out.flush() ? 0 : 1;
}
