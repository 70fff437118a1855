#pragma once
// What the controller's files share: the connector a job is using, so that
// closing can break its request, and the tally of a running publication,
// which the controller's destructor must see whole.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "tracker/tracker_connector.h"
#include "tracker/tracker_controller.h"

namespace tracker_controller_parts {

// The connector a job is using right now, so the close path can break its request.
struct ActiveConnector {
    std::mutex mutex;
    std::shared_ptr<TrackerConnector> connector;
};

ActiveConnector& Active();

// Points the connector at the job's cancel flag for the job's span.
class ConnectorUse {
public:
    ConnectorUse(std::shared_ptr<TrackerConnector> connector, const std::atomic<bool>& cancel)
        : connector_(std::move(connector)) {
        connector_->cancel = &cancel;
        std::lock_guard lock(Active().mutex);
        Active().connector = connector_;
    }
    ~ConnectorUse() {
        std::lock_guard lock(Active().mutex);
        Active().connector.reset();
        connector_->cancel = nullptr;
    }
    TrackerConnector& operator*() const { return *connector_; }
    TrackerConnector* operator->() const { return connector_.get(); }

private:
    std::shared_ptr<TrackerConnector> connector_;
};

}  // namespace tracker_controller_parts

struct TrackerController::PublishTally {
    int32_t pending = 0;
    int32_t published = 0;
    int32_t skipped = 0;
    int32_t statuses = 0;
    std::string folder;  // the publication's work folder, under "tracker-publish"
    nlohmann::json statuses_refused = nlohmann::json::array();
    nlohmann::json failed = nlohmann::json::array();
    nlohmann::json requests = nlohmann::json::array();
};
