/*
 * Builds the process's one online review on the first call that needs it and gives the same object
 * to later calls. Asking for it only if built returns null until then, so a caller that merely
 * wants to look does not create it.
 */
#include <cstdlib>
#include <filesystem>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/shell_openers.h"
#include "net/credential_store.h"
#include "online/review/online_review.h"
#include "platform/main_thread.h"

namespace {

OnlineReview*& HostSlot() {
    // Never destroyed: the close sequence ends the process without waiting
    // for a worker still talking to the relay.
    static OnlineReview* host = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(host);
    return host;
}

OnlineReview* BuildHost() {
    const char* variable = std::getenv("DOVRANE_RELAY_URL");
    const std::string folder = ProfileFolder();
    // A test relay keeps its sign-in per profile folder.
    const bool test_relay = variable != nullptr && *variable != '\0';
    // Both factories hold their own copy of the folder, because they run later, when a store is
    // first needed.
    auto* host = new OnlineReview(
        RelayBaseUrl(variable), [folder] { return std::make_unique<CredentialStore>(CredentialStore::Open(folder)); },
        15, test_relay ? folder : std::string());
    host->plain_file_store_factory = [folder]() -> std::unique_ptr<CredentialStore> {
        std::error_code ignored;
        // Null means no plain file to open; PlainFileStore does not remember a null, so its next
        // call looks again.
        if (!std::filesystem::exists(folder + "/secrets/credentials.json", ignored)) return nullptr;
        return std::make_unique<CredentialStore>(CredentialStore::OpenPlainFile(folder));
    };
    host->log_hook = WriteInfoLog;
    host->url_hook = OpenURLInBrowser;
    return host;
}

}  // namespace

OnlineReview& OnlineReviewHost() {
    OnlineReview*& host = HostSlot();
    if (host == nullptr) host = BuildHost();
    return *host;
}

OnlineReview* OnlineReviewIfBuilt() { return HostSlot(); }
