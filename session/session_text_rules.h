#pragma once
// Small rules the session applies to what seats send: names cleaned before
// they are relayed, hand requests, and the first frame a navigation names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Well-formed UTF-8 (ill-formed parts become U+FFFD) without control and
// bidirectional formatting characters, cut to `most_code_points`.
std::string SanitiseDisplayText(std::string_view text, std::size_t most_code_points);

enum class HandRequestKind { None = 0, GiveControl = 1, LowerHand = 2 };
// The request a "hand_request" carries; None when its action or a target id
// of 1 to 128 bytes is missing or wrong. `target_id` is filled when not None.
HandRequestKind ReadHandRequest(const nlohmann::json& message, std::string* target_id = nullptr);

// True when the message has no "start_frame" or a whole number 0..10,000,000 there.
bool NavigationStartFrameValid(const nlohmann::json& message);
inline constexpr int64_t kMaxNavigationStartFrame = 10'000'000;
