/*
 * Turns the service's snapshot into a JSON object, one key per copied field, without touching the
 * service.
 */
#include "ui/shell/dialog_snapshot.h"

#include <nlohmann/json.hpp>

nlohmann::json NativeDialogSnapshotJson(const NativeDialogSnapshot& snapshot) {
    return {{"open", snapshot.open},   {"title", snapshot.title}, {"started", snapshot.started},
            {"ended", snapshot.ended}, {"veil", snapshot.veil},   {"owner", snapshot.owner}};
}
