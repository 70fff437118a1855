/*
 * Finds who listens on a TCP port by joining two views of /proc. The socket tables give the inode
 * and account of the listening row, then the descriptor links of the processes are searched for
 * that same inode. The account is known even when the process search finds nothing, for instance
 * because the socket belongs to somebody else.
 */
#include "platform/port_listener.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kListenState = "0A";

// Accepts the text only when the whole of it is a number that fits the type: "12a", an empty text
// and 70000 for a 16-bit value all fail.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base) {
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value, base);
    return read.ec == std::errc() && read.ptr == end;
}

// Runs of blanks count as one separator, as the kernel pads its columns. The views point into the
// caller's line and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process of this account that holds the socket `inode` open; 0 when none.
int32_t ProcessHoldingSocket(uint64_t inode) {
    // A socket's link in /proc/<pid>/fd reads "socket:[12345]", with the inode between the
    // brackets.
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        int32_t process = 0;
        // Entries of /proc that are not process ids, such as "self" or "net", fail the parse.
        if (!ParseNumber(entry.path().filename().string(), process, 10)) continue;
        std::error_code unreadable;  // another account's process, or one that just ended
        for (const auto& file : std::filesystem::directory_iterator(entry.path() / "fd", unreadable)) {
            std::error_code gone;
            if (std::filesystem::read_symlink(file.path(), gone).string() == wanted) return process;
        }
    }
    return 0;
}

// The name of the program the process runs; its main thread's name (which
// a program may rename) when the program file cannot be read.
std::string ProgramNameOf(int32_t process) {
    const std::filesystem::path folder = "/proc/" + std::to_string(process);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink(folder / "exe", error);
    if (!error && !program.empty()) return program.filename().string();
    std::string name = ReadText(folder / "comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

}  // namespace

std::optional<ListeningSocket> ListeningSocketInTable(std::string_view table, uint16_t port) {
    // Columns: sl, local address:port, remote address:port, state, queues,
    // timer, retransmits, uid, timeout, inode.
    while (!table.empty()) {
        // A last line without a newline ends at the end of the table, and the clamped removal
        // below then leaves the table empty, which ends the loop.
        const size_t end = std::min(table.find('\n'), table.size());
        const std::vector<std::string_view> fields = Fields(table.substr(0, end));
        table.remove_prefix(std::min(end + 1, table.size()));
        if (fields.size() < 10 || fields[3] != kListenState) continue;
        // The port is the hexadecimal part after the last colon: "0100007F:1F90" gives 1F90, which
        // is 8080. The header line never gets here, as its fourth word is not the listen state.
        const size_t colon = fields[1].rfind(':');
        uint16_t local_port = 0;
        if (colon == std::string_view::npos || !ParseNumber(fields[1].substr(colon + 1), local_port, 16) ||
            local_port != port)
            continue;
        ListeningSocket socket;
        if (ParseNumber(fields[7], socket.account, 10) && ParseNumber(fields[9], socket.inode, 10)) return socket;
    }
    return std::nullopt;
}

std::optional<PortListener> ListenerOfTcpPort(uint16_t port) {
    // The IPv4 table is asked first, and its listener wins when both tables have one for the port.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const std::optional<ListeningSocket> socket = ListeningSocketInTable(ReadText(table), port);
        if (!socket) continue;
        PortListener listener;
        listener.account = socket->account;
        listener.process_id = ProcessHoldingSocket(socket->inode);
        // Without a process the program name stays empty, while the account is still reported.
        if (listener.process_id > 0) listener.program = ProgramNameOf(listener.process_id);
        return listener;
    }
    return std::nullopt;
}
