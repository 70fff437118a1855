#include "maintenance/pipeline_requests.h"

bool IsTrackingClientCommand(std::string_view command, bool tracking_data_given) {
    return command == "build-matrix" || (command == "playlist-add" && tracking_data_given);
}
