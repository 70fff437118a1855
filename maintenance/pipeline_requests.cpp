#include "maintenance/pipeline_requests.h"

bool IsTrackedPipelineRequest(std::string_view command, bool has_tracking_object) {
    return command == "build-matrix" || (command == "playlist-add" && has_tracking_object);
}
