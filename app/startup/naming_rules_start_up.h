#pragma once
// Reads the profile's "naming_rules.json" (writing the default one when there
// is none) before any playlist row is filed. Main thread, at start-up.
void LoadProfileNamingRules();
