#include <string>

#include "foundation/debug_log.h"
#include "settings/interface_state_level.h"
#include "settings/session_config.h"

void SetInterfaceLevel(int32_t level, int32_t playhead) {
    const int32_t wanted = level == kInterfaceEssential ? kInterfaceEssential : kInterfaceComplete;
    if (wanted == InterfaceLevel()) return;
    StoreInterfaceLevel(wanted);
    WriteDebugLog(std::string("[UI] interface level: ") + InterfaceLevelName(wanted));
    SaveSessionConfig(playhead);
}
