#pragma once
// Opening "dovranereview:" links: the launch's own at the first tick, and
// those other launches hand over. A link signs in to the tracker site it
// names (when set up in File > Tracker...) and loads its playlist; nothing
// else, and nothing on a site the user did not set up.
#include <string>

void OpenAppLink(const std::string& link);

// Each tick: the launch's links once, and a link waiting for its sign-in.
void TickLinkOpening();
