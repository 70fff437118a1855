#pragma once
// The room as a test sees it: a connected session client whose texts are kept
// in a list instead of going over the network. It is the process's client
// while it lives and leaves none behind.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_links.h"
#include "session/sync_client.h"

class CapturedRoom {
public:
    CapturedRoom() {
        CurrentSessionLinks().client = std::make_unique<SyncClient>(1, [this](const std::string& text) {
            sent.push_back(nlohmann::json::parse(text));
            return true;
        });
        CurrentSessionLinks().client->SetConnected(true);
    }
    ~CapturedRoom() { CurrentSessionLinks().client.reset(); }
    CapturedRoom(const CapturedRoom&) = delete;
    CapturedRoom& operator=(const CapturedRoom&) = delete;

    // The sent messages of one "type", in order.
    std::vector<nlohmann::json> OfType(const std::string& type) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& message : sent)
            if (message.value("type", std::string()) == type) found.push_back(message);
        return found;
    }

    std::vector<nlohmann::json> sent;
};
