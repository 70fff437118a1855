#include "automation/automation_server.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "automation/web_request_detector.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/thread_names.h"

namespace {

// What the calling thread is answering, and how many lines it has sent.
thread_local const IpcServer* tAnsweringServer = nullptr;
thread_local uint64_t tAnsweringConnection = 0;
thread_local uint64_t tSentLines = 0;

constexpr std::size_t kReadChunkBytes = 64 * 1024;

const std::string& TooLongLineAnswer() {
    static const std::string answer =
        "{\"reason\":\"the request line is longer than " + std::to_string(kMaxIpcLineBytes) +
        " bytes and was skipped: send one JSON object per line, each shorter than that\",\"status\":\"error\"}";
    return answer;
}

}  // namespace

struct IpcServer::Client {
    uint64_t number = 0;
    TcpSocket socket;
    std::mutex writeMutex;      // one line at a time on the wire
    std::string pending;        // bytes after the last newline (server thread only)
    bool skippingLongLine = false;  // server thread only
};

IpcServer::IpcServer() = default;

IpcServer::~IpcServer() { Stop(); }

bool IpcServer::Start(uint16_t port, std::string& error) {
    if (running_.load()) {
        error = "the automation server already runs on port " + std::to_string(port_);
        return false;
    }
    if (!wake_.IsOpen()) {
        error = "the automation server could not create its wake pipe";
        return false;
    }
    if (!ListenOnLoopback(port, listener_, port_, error)) return false;
    stopping_ = false;
    wake_.Drain();
    running_ = true;
    thread_ = StartNamedThread("qj-ipc", [this] { Run(); });
    return true;
}

void IpcServer::Stop() {
    stopping_ = true;
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    listener_.Close();
    {
        std::lock_guard lock(clientsMutex_);
        clients_.clear();
    }
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    running_ = false;
}

void IpcServer::Run() {
    std::vector<std::shared_ptr<Client>> watched;
    std::vector<const TcpSocket*> sockets;
    std::vector<bool> readable;
    while (!stopping_.load()) {
        {
            std::lock_guard lock(clientsMutex_);
            watched = clients_;
        }
        sockets.assign(1, &listener_);
        for (const auto& client : watched) sockets.push_back(&client->socket);
        WaitForReadableSockets(sockets, wake_, -1, readable);
        wake_.Drain();
        if (stopping_.load()) break;
        if (readable[0]) AcceptWaitingClient();
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (readable[i + 1] && !ReadFromClient(*watched[i])) DropClient(watched[i]->number);
        }
    }
}

void IpcServer::AcceptWaitingClient() {
    TcpSocket socket;
    if (!AcceptLoopbackClient(listener_, socket)) return;
    auto client = std::make_shared<Client>();
    client->number = ++lastConnectionNumber_;
    client->socket = std::move(socket);
    std::lock_guard lock(clientsMutex_);
    clients_.push_back(std::move(client));
}

bool IpcServer::ReadFromClient(Client& client) {
    std::string chunk(kReadChunkBytes, '\0');
    std::size_t count = 0;
    if (ReadSomeFromSocket(client.socket, chunk.data(), chunk.size(), count) != SocketReadStatus::Data) return false;
    chunk.resize(count);
    std::size_t start = 0;
    for (std::size_t newline = chunk.find('\n'); newline != std::string::npos;
         newline = chunk.find('\n', start)) {
        std::string_view piece(chunk.data() + start, newline - start);
        start = newline + 1;
        if (client.skippingLongLine) {
            client.skippingLongLine = false;  // the long line ends here
            continue;
        }
        if (client.pending.size() + piece.size() > kMaxIpcLineBytes + 1) {  // +1: a CR before the newline
            client.pending.clear();
            WriteLineTo(client, TooLongLineAnswer());
            continue;
        }
        std::string line = std::move(client.pending);
        client.pending.clear();
        line.append(piece);
        if (!TakeCompleteLine(client, std::move(line))) return false;
    }
    std::string_view rest(chunk.data() + start, chunk.size() - start);
    if (client.skippingLongLine) return true;
    client.pending.append(rest);
    if (client.pending.size() > kMaxIpcLineBytes + 1) {
        // Answer at once rather than buffer a line that will be refused anyway.
        client.pending.clear();
        client.pending.shrink_to_fit();
        client.skippingLongLine = true;
        WriteLineTo(client, TooLongLineAnswer());
    }
    return true;
}

bool IpcServer::TakeCompleteLine(Client& client, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxIpcLineBytes) {
        WriteLineTo(client, TooLongLineAnswer());
        return true;
    }
    if (LooksLikeWebRequest(line)) {
        // A browser page reached the port: nothing it sent may become a command.
        WriteDebugLog("[IPC] refused a web request on connection " + std::to_string(client.number) +
                      " and closed it");
        return false;
    }
    if (line.find_first_not_of(" \t") == std::string::npos) return true;  // blank lines carry nothing
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back({client.number, std::move(line)});
    }
    RequestMainLoopWake(WakeReason::Ipc);
    return true;
}

void IpcServer::DropClient(uint64_t number) {
    std::shared_ptr<Client> gone;
    {
        std::lock_guard lock(clientsMutex_);
        auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [number](const auto& client) { return client->number == number; });
        if (found == clients_.end()) return;
        gone = std::move(*found);
        clients_.erase(found);
    }
    // Its lines still queued stay; their answers find no client and are dropped.
    // The socket closes once no sender holds the client any more.
}

std::shared_ptr<IpcServer::Client> IpcServer::FindClient(uint64_t number) const {
    std::lock_guard lock(clientsMutex_);
    for (const auto& client : clients_) {
        if (client->number == number) return client;
    }
    return nullptr;
}

void IpcServer::WriteLineTo(Client& client, const std::string& text) {
    std::lock_guard lock(client.writeMutex);
    if (!WriteToSocketWithin(client.socket, text + "\n", kIpcSendTimeoutMs)) {
        // A torn or missing line would shift every later answer; end the
        // connection instead (the server's thread sees it close).
        ShutdownSocket(client.socket);
    }
}

bool IpcServer::TakeLine(std::string& line) {
    tAnsweringServer = nullptr;
    tAnsweringConnection = 0;
    std::lock_guard lock(queueMutex_);
    if (queue_.empty()) return false;
    line = std::move(queue_.front().text);
    tAnsweringServer = this;
    tAnsweringConnection = queue_.front().connection;
    queue_.pop_front();
    return true;
}

void IpcServer::SendEvent(const std::string& text) {
    ++tSentLines;
    if (tAnsweringServer != this) {
        BroadcastEvent(text);
        return;
    }
    if (auto client = FindClient(tAnsweringConnection)) WriteLineTo(*client, text);
}

void IpcServer::BroadcastEvent(const std::string& text) {
    std::vector<std::shared_ptr<Client>> targets;
    {
        std::lock_guard lock(clientsMutex_);
        targets = clients_;
    }
    for (const auto& client : targets) WriteLineTo(*client, text);
}

uint64_t IpcServer::CurrentConnectionNumber() const {
    if (tAnsweringServer != this) return 0;
    return FindClient(tAnsweringConnection) ? tAnsweringConnection : 0;
}

std::size_t IpcServer::ConnectedClientCount() const {
    std::lock_guard lock(clientsMutex_);
    return clients_.size();
}

uint64_t IpcServer::SentLineCountOfThisThread() { return tSentLines; }

bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error) { return server.Start(port, error); }

bool TakeIpcRequestLine(IpcServer& server, std::string& line) { return server.TakeLine(line); }
