#include "foundation/running_flag.h"

std::atomic<bool>& RunningFlag() {
    // Never destroyed: detached threads may still read it while the process exits.
    static auto* const flag = new std::atomic<bool>(true);
    return *flag;
}
