/*
 * Builds an install of the player and a signed offer of a newer one, using the tar, openssl and
 * sha256sum programs. The constructor does all the work in order: install, archive, web server,
 * key pair, manifest, signature. A failed tar, server or openssl step returns early or leaves
 * ready_ false, so Ready() must be checked before Environment() is used.
 */
#include "tests/app/end_to_end/signed_update_site.h"

#include "tests/support/build_paths.h"
#include "tests/support/environment_test_hooks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// sha256sum prints 64 hex digits and then the file name, so the first 64 characters are the
// digest. The paths go in as $0 and $1, which keeps spaces in them from being split by the shell.
std::string Sha256Of(const fs::path& file, const fs::path& work) {
    const fs::path out = work / "digest.txt";
    RunProgram({"sh", "-c", "sha256sum \"$0\" > \"$1\"", file.string(), out.string()});
    return ReadWholeFile(out).substr(0, 64);
}

}  // namespace

SignedUpdateSite::SignedUpdateSite(const fs::path& dir, const std::string& version, const std::string& notes)
    : program_(dir / "Apps" / "DovraneReview") {
    // The player's test build, installed under the player's name: only it
    // takes the site's signing key (a test hook) from its environment.
    fs::create_directories(program_);
    fs::copy_file(kPlayerWithTestHooksPath, program_ / "DovraneReview");
    fs::copy_file(kWaiterPath, program_ / "DovraneUpdateWaiter");
    WriteWholeFile(program_ / "old-version.txt", "1.0.0630");

    const fs::path staged = dir / "staged";
    fs::create_directories(staged);
    fs::copy_file(kPlayerWithTestHooksPath, staged / "DovraneReview");
    fs::copy_file(kWaiterPath, staged / "DovraneUpdateWaiter");
    WriteWholeFile(staged / "new-version.txt", version);
    const fs::path site = dir / "site";
    fs::create_directories(site);
    const std::string archive = "DovraneReview-" + version + ".tar";
    // With -C the entries are bare names at the archive's root, without the staged folder's path.
    if (RunProgram({"tar", "-C", staged.string(), "-cf", (site / archive).string(), "DovraneReview",
                    "DovraneUpdateWaiter", "new-version.txt"}) != 0)
        return;
    web_ = std::make_unique<LocalWebSite>(site, dir);
    if (!web_->Ready()) return;
    const std::string key = (dir / "key.pem").string();
    public_key_ = (dir / "key.pub").string();
    if (RunProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key}) != 0 ||
        RunProgram({"openssl", "pkey", "-in", key, "-pubout", "-out", public_key_}) != 0)
        return;
    WriteWholeFile(site / "notes.txt", notes);
    // The digest and size are read from the finished archive, so it must not change after this.
    // `version` goes into the JSON unescaped and must hold no quotes or backslashes.
    const std::string manifest = "{\"notes_url\":\"/notes.txt\",\"linux_sh\":{\"version\":\"" + version +
                                 "\",\"url\":\"" + web_->Url("/" + archive) + "\",\"sha256\":\"" +
                                 Sha256Of(site / archive, dir) +
                                 "\",\"size\":" + std::to_string(fs::file_size(site / archive)) + "}}";
    WriteWholeFile(site / "latest.json", manifest);
    // The signature covers the manifest's exact bytes on disk, so the file is written first and
    // left alone afterwards.
    ready_ = RunProgram({"openssl", "pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", (site / "latest.json").string(),
                         "-out", (site / "latest.json.sig").string()}) == 0;
}

// Needs Ready() to be true: web_ is still null if tar failed.
std::vector<std::string> SignedUpdateSite::Environment(const std::string& group) const {
    return {"DOVRANE_UPDATE_MANIFEST_URL=" + web_->Url("/latest.json"),
            std::string(kUpdateKeyFileVariable) + "=" + public_key_, "QJ_INSTANCE_NAME_SUFFIX=" + group};
}

}  // namespace testsupport
