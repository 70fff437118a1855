/*
 * Holds one process-wide string, empty until first set; the getter returns a reference, so a later
 * set shows through it.
 */
#include "app/session/relay/online_review_address.h"
#include "platform/main_thread.h"

namespace {

std::string& Address() {
    static std::string address;
    DOVRANE_MAIN_THREAD_STATIC(address);
    return address;
}

}  // namespace

const std::string& OnlineReviewSessionAddress() { return Address(); }

void SetOnlineReviewSessionAddress(const std::string& address) { Address() = address; }
