#pragma once
// The service's part of the automation snapshot, under "native_dialog".
#include <nlohmann/json_fwd.hpp>

#include "ui/shell/dialog_service.h"

// {"open", "title", "started", "ended", "veil", "owner"}.
nlohmann::json NativeDialogSnapshotJson(const NativeDialogSnapshot& snapshot);
