#pragma once
// What the colour menu offers of a configuration: its display/view pairs and
// its looks, each name passing the name check (a name that does not is never
// offered, so it can never be chosen or saved).
#include <string>
#include <utility>
#include <vector>

#include "colour/ocio_config_listing.h"

std::vector<std::pair<std::string, std::string>> MenuViewPairs(const OcioConfigListing& listing);
std::vector<std::string> MenuLooks(const OcioConfigListing& listing);
