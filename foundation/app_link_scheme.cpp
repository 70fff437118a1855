/*
 * Recognises a link by comparing its lower-cased start with the scheme.
 */
#include "foundation/app_link_scheme.h"

#include "foundation/text.h"

bool IsAppLink(const std::string& text) {
    return text.size() >= kAppLinkScheme.size() &&
           ToLowerAscii(std::string_view(text).substr(0, kAppLinkScheme.size())) == kAppLinkScheme;
}
