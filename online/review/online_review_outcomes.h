#pragma once
// How the online review's jobs read the relay's answers: the error kind the
// window shows, the failure of a reply that must be read further, and the
// clock a sign-in's expiry is compared with. Internal to the online review
// (online_review*.cpp); others use online_review.h.
#include <cstdint>
#include <ctime>

#include "online/relay/relay_requests.h"

namespace online_review_detail {

inline int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

inline int32_t KindOf(const RelayOutcome& outcome) { return static_cast<int32_t>(outcome.kind); }

// The outcome of a relay reply that must be read further: the judged error,
// or the unreadable-reply error when the relay said success.
inline RelayOutcome FailureOf(const RelayOutcome& judged) {
    return judged.kind == RelayErrorKind::None ? RelayNotUnderstood() : judged;
}

}  // namespace online_review_detail
