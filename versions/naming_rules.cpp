#include "versions/naming_rules.h"

NamingRules& TheNamingRules() {
    static NamingRules rules;
    return rules;
}
