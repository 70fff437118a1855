/*
 * Filters a configuration's listing into flat lists that keep its order, so that a position in
 * them can serve as the index of a menu pick.
 */
#include "app/picture_colour/ocio_menu_lists.h"

#include "foundation/name_checks.h"

std::vector<std::pair<std::string, std::string>> MenuViewPairs(const OcioConfigListing& listing) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const OcioConfigListing::Display& display : listing.displays) {
        // A display refused here takes all its views with it, even those whose own names pass.
        if (!IsValidNameText(display.name)) continue;
        for (const std::string& view : display.views)
            if (IsValidNameText(view)) pairs.emplace_back(display.name, view);
    }
    return pairs;
}

std::vector<std::string> MenuLooks(const OcioConfigListing& listing) {
    std::vector<std::string> looks;
    for (const std::string& look : listing.looks)
        if (IsValidNameText(look)) looks.push_back(look);
    return looks;
}
