/*
 * Drops whitespace and lower-cases before comparing with four accepted words, so " T rue" passes
 * and empty text fails.
 */
#include "foundation/truthy_text.h"

#include <cctype>
#include <string>

bool IsTruthyText(std::string_view text) {
    std::string bare;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return bare == "1" || bare == "true" || bare == "yes" || bare == "on";
}
