#include "automation/automation_server.h"

#include <algorithm>
#include <atomic>
#include <deque>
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

// Small reads keep a client's queue near its bound: the lines of one read
// are all queued even when they pass it.
constexpr std::size_t kReadChunkBytes = 16 * 1024;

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
    std::string pending;            // bytes after the last newline (server thread only)
    bool skippingLongLine = false;  // server thread only
    std::atomic<bool> gone{false};  // left; its socket is closed, its lines may still wait

    // Under queueMutex_.
    std::deque<std::string> lines;  // complete lines waiting for the main loop
    int takenThisRound = 0;

    // Answers and events waiting to be written, under answerMutex.
    mutable std::mutex answerMutex;
    std::deque<std::string> answers;
    std::size_t frontSent = 0;  // bytes of answers.front() already written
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
    WriteQueuedLinesBeforeClosing();
    {
        std::lock_guard lock(clientsMutex_);
        clients_.clear();
    }
    running_ = false;
}

void IpcServer::WriteQueuedLinesBeforeClosing() {
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard lock(clientsMutex_);
        clients = clients_;
    }
    for (const auto& client : clients) {
        if (client->gone.load()) continue;
        std::lock_guard lock(client->answerMutex);
        for (std::size_t i = 0; i < client->answers.size(); ++i) {
            const std::string_view rest = std::string_view(client->answers[i]).substr(i == 0 ? client->frontSent : 0);
            if (!WriteToSocketWithin(client->socket, rest, kIpcSendTimeoutMs)) break;
        }
        client->answers.clear();
        client->frontSent = 0;
    }
}

void IpcServer::Run() {
    std::vector<std::shared_ptr<Client>> watched;
    std::vector<SocketWatch> watches;
    while (!stopping_.load()) {
        watched.clear();
        watches.assign(1, SocketWatch{&listener_});
        {
            std::lock_guard clients(clientsMutex_);
            std::lock_guard queue(queueMutex_);
            for (const auto& client : clients_) {
                if (client->gone.load()) continue;
                watched.push_back(client);
                SocketWatch watch{&client->socket};
                // A client whose lines pile up is not read: the system's buffers
                // then hold its sender back.
                watch.read = client->lines.size() < kIpcQueuedLinesPerClient;
                std::lock_guard answers(client->answerMutex);
                watch.write = !client->answers.empty();
                watches.push_back(watch);
            }
        }
        WaitForSockets(watches, wake_, -1);
        wake_.Drain();
        if (stopping_.load()) break;
        if (watches[0].readable) AcceptWaitingClient();
        for (std::size_t i = 0; i < watched.size(); ++i) {
            Client& client = *watched[i];
            const bool fine = (!watches[i + 1].writable || WriteQueuedLines(client)) &&
                              (!watches[i + 1].readable || ReadFromClient(client));
            if (!fine) DropClient(client.number);
            // Lines held back while its answers piled up may be served now.
            if (fine && watches[i + 1].writable && HasLinesWaiting(client)) RequestMainLoopWake(WakeReason::Ipc);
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
            QueueLineTo(client, TooLongLineAnswer());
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
        QueueLineTo(client, TooLongLineAnswer());
    }
    return true;
}

bool IpcServer::TakeCompleteLine(Client& client, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxIpcLineBytes) {
        QueueLineTo(client, TooLongLineAnswer());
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
        client.lines.push_back(std::move(line));
    }
    RequestMainLoopWake(WakeReason::Ipc);
    return true;
}

void IpcServer::DropClient(uint64_t number) {
    std::lock_guard clients(clientsMutex_);
    auto found = std::find_if(clients_.begin(), clients_.end(),
                              [number](const auto& client) { return client->number == number; });
    if (found == clients_.end()) return;
    Client& client = **found;
    client.gone = true;
    ShutdownSocket(client.socket);
    {
        std::lock_guard answers(client.answerMutex);
        client.answers.clear();
        client.frontSent = 0;
    }
    std::lock_guard queue(queueMutex_);
    // A client may send its last lines and leave at once ("quit" from a
    // one-shot script): they are still handled; their answers find no client.
    if (client.lines.empty()) clients_.erase(found);
}

std::shared_ptr<IpcServer::Client> IpcServer::FindClient(uint64_t number) const {
    std::lock_guard lock(clientsMutex_);
    for (const auto& client : clients_) {
        if (client->number == number && !client->gone.load()) return client;
    }
    return nullptr;
}

void IpcServer::QueueLineTo(Client& client, const std::string& text) {
    {
        std::lock_guard lock(client.answerMutex);
        if (client.gone.load()) return;
        if (client.answers.size() >= kIpcAnswerQueueLines) {
            // It reads nothing; a dropped line would shift every later answer.
            client.answers.clear();
            client.frontSent = 0;
            ShutdownSocket(client.socket);
            WriteDebugLog("[IPC] connection " + std::to_string(client.number) +
                          " read none of its last " + std::to_string(kIpcAnswerQueueLines) + " lines and was closed");
        } else {
            client.answers.push_back(text + "\n");
        }
    }
    wake_.Signal();
}

bool IpcServer::WriteQueuedLines(Client& client) {
    std::lock_guard lock(client.answerMutex);
    while (!client.answers.empty()) {
        const std::string_view rest = std::string_view(client.answers.front()).substr(client.frontSent);
        std::size_t sent = 0;
        if (!SendWithoutWaiting(client.socket, rest, sent)) return false;
        if (sent < rest.size()) {
            client.frontSent += sent;
            return true;
        }
        client.answers.pop_front();
        client.frontSent = 0;
    }
    return true;
}

bool IpcServer::HasLinesWaiting(const Client& client) const {
    std::lock_guard lock(queueMutex_);
    return !client.lines.empty();
}

bool IpcServer::MayTakeLineOf(const Client& client) const {
    if (client.lines.empty() || client.takenThisRound >= kIpcLinesPerClientPerTick) return false;
    std::lock_guard lock(client.answerMutex);
    return client.answers.size() < kIpcAnswersBeforeServingPauses;
}

bool IpcServer::TakeLine(std::string& line) {
    tAnsweringServer = nullptr;
    tAnsweringConnection = 0;
    bool wasFull = false;
    {
        std::lock_guard clients(clientsMutex_);
        std::lock_guard queue(queueMutex_);
        const std::size_t count = clients_.size();
        std::size_t found = count;
        for (std::size_t step = 0; step < count && found == count; ++step) {
            const std::size_t at = (nextTurn_ + step) % count;
            if (MayTakeLineOf(*clients_[at])) found = at;
        }
        if (found == count) {
            // The round ends: next tick every client may be served again, and
            // lines held back for this one ask for that tick.
            bool waiting = false;
            for (const auto& client : clients_) {
                client->takenThisRound = 0;
                waiting = waiting || !client->lines.empty();
            }
            if (waiting) RequestMainLoopWake(WakeReason::Ipc);
            return false;
        }
        Client& client = *clients_[found];
        wasFull = client.lines.size() >= kIpcQueuedLinesPerClient;
        line = std::move(client.lines.front());
        client.lines.pop_front();
        ++client.takenThisRound;
        tAnsweringServer = this;
        tAnsweringConnection = client.number;
        nextTurn_ = found + 1;
        if (client.gone.load() && client.lines.empty()) clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(found));
    }
    if (wasFull) wake_.Signal();  // the server's thread reads that client again
    return true;
}

void IpcServer::SendEvent(const std::string& text) {
    ++tSentLines;
    if (tAnsweringServer != this) {
        BroadcastEvent(text);
        return;
    }
    if (auto client = FindClient(tAnsweringConnection)) QueueLineTo(*client, text);
}

void IpcServer::BroadcastEvent(const std::string& text) {
    std::vector<std::shared_ptr<Client>> targets;
    {
        std::lock_guard lock(clientsMutex_);
        targets = clients_;
    }
    for (const auto& client : targets) QueueLineTo(*client, text);
}

uint64_t IpcServer::CurrentConnectionNumber() const {
    if (tAnsweringServer != this) return 0;
    return FindClient(tAnsweringConnection) ? tAnsweringConnection : 0;
}

std::size_t IpcServer::ConnectedClientCount() const {
    std::lock_guard lock(clientsMutex_);
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& client) { return !client->gone.load(); }));
}

uint64_t IpcServer::SentLineCountOfThisThread() { return tSentLines; }

bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error) { return server.Start(port, error); }

bool TakeIpcRequestLine(IpcServer& server, std::string& line) { return server.TakeLine(line); }
