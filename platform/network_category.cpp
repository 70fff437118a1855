/*
 * Returns the active test hooks' network_profile unchanged.
 */
#include "platform/network_category.h"

#include "platform/test_hooks.h"

int NetworkCategoryNow() { return ActiveTestHooks().network_profile; }
