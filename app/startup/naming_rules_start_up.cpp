/*
 * Loads the naming rules from the profile folder; without one, nothing is loaded.
 */
#include "app/startup/naming_rules_start_up.h"

#include <string>

#include "foundation/profile_folder.h"
#include "versions/naming_rules.h"

void LoadProfileNamingRules() {
    std::string folder, error;
    if (FindProfileFolder(folder, error)) LoadNamingRules(folder + "/naming_rules.json");
}
