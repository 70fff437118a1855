/*
 * Splits the text after the scheme into host and path, decoding percent escapes only after the
 * split.
 */
#include "foundation/file_url.h"

#include <cctype>

#include "foundation/text.h"
#include "foundation/url_helpers.h"

namespace {

bool StartsWithFileScheme(std::string_view text) {
    constexpr std::string_view scheme = "file://";
    if (text.size() < scheme.size()) return false;
    // The cast matters: tolower is undefined for negative char values.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

std::string FileUrlToPath(std::string_view text) {
    if (!StartsWithFileScheme(text)) return std::string(text);
    const std::string_view rest = text.substr(7);
    if (StartsWithDrive(rest)) return PercentDecode(rest);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash == std::string_view::npos ? rest.size() : slash);
    const std::string path = slash == std::string_view::npos ? std::string() : PercentDecode(rest.substr(slash));
    if (!host.empty() && host != "localhost") return "//" + std::string(host) + path;
    if (path.size() >= 3 && path[0] == '/' && StartsWithDrive(std::string_view(path).substr(1))) return path.substr(1);
    return path;
}
