/*
 * Keeps one session address for the whole process; it is empty until first set.
 */
#include "app/online/relay/online_review_address.h"

namespace {

std::string& Address() {
    static std::string address;
    return address;
}

}  // namespace

const std::string& OnlineReviewSessionAddress() { return Address(); }

void SetOnlineReviewSessionAddress(const std::string& address) { Address() = address; }
