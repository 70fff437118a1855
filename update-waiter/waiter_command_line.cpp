#include "update-waiter/waiter_command_line.h"

#include <openssl/crypto.h>
#include <archive.h>

#include "foundation/build_version.h"
#include "foundation/command_line_help.h"

namespace {

CommandLineHelp MakeWaiterCommandLine() {
    CommandLineHelp help;
    help.program = "DovraneUpdateWaiter";
    help.summary = "puts an update of Dovrane Review in place once the player has closed";
    help.synopsis = {
        "--wait-pid PID --installer ARCHIVE --sha256 HEX --size BYTES --instdir FOLDER --relaunch PROGRAM "
        "--result FILE --version VERSION [--no-reopen] [--review-unsaved] [-- PLAYER ARGUMENTS]",
        "--help | --version"};
    help.description =
        "The player starts it at its close. It waits for the player to end, checks the archive against its size "
        "and SHA-256, unpacks it beside the program folder and swaps it in, writes one result line and starts the "
        "player again. It logs to update_waiter.log beside the result file. The value of an option may also "
        "follow an \"=\" (--size=1024).";
    help.options = {
        {"--wait-pid", "PID", "The player to wait for (up to 15 minutes)."},
        {"--installer", "ARCHIVE", "The downloaded update archive."},
        {"--sha256", "HEX", "The archive's announced SHA-256, 64 hexadecimal digits."},
        {"--size", "BYTES", "The archive's announced size (at most 1 GiB)."},
        {"--instdir", "FOLDER", "The program folder the update replaces (an absolute path)."},
        {"--relaunch", "PROGRAM", "The player to start again afterwards."},
        {"--result", "FILE", "Where the result line goes, read by the player's next start."},
        {"--version", "VERSION", "The update's version, written into the result line."},
        {"--no-reopen", "", "Do not start the player again."},
        {"--review-unsaved", "", "The closing player had an unsaved review: said in the result line."},
        {"--", "PLAYER ARGUMENTS", "The arguments of the player started again (at most 256)."},
        {"--help", "", "Print this usage and exit, wherever it stands (also -h)."},
        {"--version", "", "Alone: print the version and the versions of the linked libraries and exit."},
    };
    help.exit_statuses = {
        {0, "The result line was written (whatever it says), or --help or --version answered."},
        {2, "The arguments were refused; nothing was waited for or written."},
    };
    help.see_also = {"DovraneReview(1)"};
    return help;
}

// "--help" or "-h" stands among the options, not as an option's value.
bool AsksForHelp(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") return false;
        if (argument == "--help" || argument == "-h") return true;
        // An option's value is never an option: "--result --help" names a file.
        const auto option = FindOption(WaiterCommandLine(), argument);
        if (option && !option->value.empty()) ++i;
    }
    return false;
}

}  // namespace

const CommandLineHelp& WaiterCommandLine() {
    static const CommandLineHelp help = MakeWaiterCommandLine();
    return help;
}

std::optional<std::string> WaiterInfoAnswer(const std::vector<std::string>& arguments) {
    if (AsksForHelp(arguments)) return UsageText(WaiterCommandLine());
    if (arguments.size() != 1) return std::nullopt;
    if (arguments.front() == "--version")
        return std::string("DovraneUpdateWaiter ") + kBuildVersion + "\n" + archive_version_details() + "\n" +
               OpenSSL_version(OPENSSL_VERSION) + "\n";
    return std::nullopt;
}

std::string WaiterRefusalLine(const std::string& message) {
    return "DovraneUpdateWaiter: " + message + " (DovraneUpdateWaiter --help lists the options)";
}
