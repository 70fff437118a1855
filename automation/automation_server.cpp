#include "automation/automation_server.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string_view>
#include <tuple>
#include <utility>

#include "automation/automation_server_client.h"
#include "automation/ipc_answers.h"
#include "automation/ipc_intake.h"
#include "automation/ipc_line_screen.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/thread_names.h"
#include "platform/socket_peer_owner.h"

namespace {

// What the calling thread is answering, and how many lines it has sent.
thread_local const IpcServer* tAnsweringServer = nullptr;
thread_local uint64_t tAnsweringConnection = 0;
thread_local uint64_t tSentLines = 0;

const std::string& TooLongLineAnswer() {
    static const std::string answer =
        IpcErrorAnswer("", "the request line is longer than " + std::to_string(kMaxIpcLineBytes) +
                               " bytes and was skipped: send one JSON object per line, each shorter than that");
    return answer;
}

bool IsPowerOfTen(uint64_t count) {
    while (count >= 10 && count % 10 == 0) count /= 10;
    return count == 1;
}

// Room still kept for the connections below their guaranteed part.
template <typename Clients>
std::size_t RoomReservedBelowParts(const Clients& clients) {
    std::size_t reserved = 0;
    for (const auto& client : clients) {
        if (!client->gone.load() && client->heldBytes < kIpcGuaranteedBytesPerClient)
            reserved += kIpcGuaranteedBytesPerClient - client->heldBytes;
    }
    return reserved;
}

}  // namespace

IpcServer::IpcServer() : IpcServer(IpcDoorLimits{}) {}

IpcServer::IpcServer(IpcDoorLimits limits) : limits_(limits) {}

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
    // Not a pool job: it waits on the server's sockets for the whole run.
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
        std::lock_guard clients(clientsMutex_);
        std::lock_guard queue(queueMutex_);
        clients_.clear();
        lastTaken_.reset();
        heldBytes_ = 0;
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

bool IpcServer::MayReadFrom(const Client& client, std::size_t reservedForOthers) const {
    if (client.lineBytes >= kIpcQueuedBytesPerClient) return false;
    return client.heldBytes < kIpcGuaranteedBytesPerClient || heldBytes_ + reservedForOthers < kIpcQueuedBytesInAll;
}

int IpcServer::WatchClients(std::vector<std::shared_ptr<Client>>& watched, std::vector<SocketWatch>& watches) {
    watched.clear();
    watches.assign(1, SocketWatch{&listener_});
    std::lock_guard clients(clientsMutex_);
    std::lock_guard queue(queueMutex_);
    // A client past its part leaves no reserve of its own, so this is what the others keep.
    const std::size_t reserved = RoomReservedBelowParts(clients_);
    std::size_t connected = 0;
    for (const auto& client : clients_) {
        if (client->gone.load()) continue;
        ++connected;
        watched.push_back(client);
        SocketWatch watch{&client->socket};
        // A client that may not be read is held back by the system's buffers.
        watch.read = MayReadFrom(*client, reserved);
        std::lock_guard answers(client->answerMutex);
        watch.write = !client->answers.empty();
        watches.push_back(watch);
    }
    // Past the connection bound a new client waits in the listener's
    // backlog only while every seat is busy; else the quietest gives way.
    const Clock::time_point now = Clock::now();
    watches[0].read = connected < kIpcMaxConnections || QuietestClientLocked(now) != nullptr;
    doorShut_ = !watches[0].read;
    if (watches[0].read) return -1;
    const Clock::time_point opens = NextGivingWayLocked(now);
    if (opens == Clock::time_point::max()) return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(opens - now).count() + 1;
    return static_cast<int>(std::clamp<int64_t>(wait, 1, 60000));
}

int IpcServer::CloseOverdueClients(Clock::time_point now) {
    std::vector<std::pair<uint64_t, const char*>> overdue;
    Clock::time_point next = Clock::time_point::max();
    {
        std::lock_guard clients(clientsMutex_);
        for (const auto& client : clients_) {
            if (client->gone.load()) continue;
            if (client->linesHeard == 0) {
                const Clock::time_point due = client->connectedAt + limits_.first_line;
                if (now >= due) overdue.emplace_back(client->number, "it sent no command in time");
                else
                    next = std::min(next, due);
            }
            if (client->partialSince != Clock::time_point{}) {
                const Clock::time_point due = client->partialSince + limits_.half_sent_line;
                if (now >= due) overdue.emplace_back(client->number, "it left a line half-sent");
                else
                    next = std::min(next, due);
            }
        }
    }
    for (const auto& [number, why] : overdue) CloseQuietClient(number, why);
    if (next == Clock::time_point::max()) return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    return static_cast<int>(std::clamp<int64_t>(wait, 1, 60000));
}

void IpcServer::CloseQuietClient(uint64_t number, const char* why) {
    if (!FindClient(number)) return;  // already closed for the other reason
    DropClient(number);
    const uint64_t count = ++quietClosures_;
    if (!IsPowerOfTen(count)) return;
    WriteInfoLog("[IPC] connection " + std::to_string(number) + " closed: " + why +
                 "; connections closed for holding a seat quietly so far: " + std::to_string(count));
}

void IpcServer::Run() {
    std::vector<std::shared_ptr<Client>> watched;
    std::vector<SocketWatch> watches;
    while (!stopping_.load()) {
        BreakStall();
        const int untilOverdue = CloseOverdueClients(Clock::now());
        const int untilDoorOpens = WatchClients(watched, watches);
        WaitForSockets(watches, wake_,
                       untilOverdue < 0 || untilDoorOpens < 0 ? std::max(untilOverdue, untilDoorOpens)
                                                              : std::min(untilOverdue, untilDoorOpens));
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

void IpcServer::BreakStall() {
    std::shared_ptr<Client> largest;
    {
        std::lock_guard clients(clientsMutex_);
        std::lock_guard queue(queueMutex_);
        const std::size_t reserved = RoomReservedBelowParts(clients_);
        bool waitingForRoom = false;
        for (const auto& client : clients_) {
            if (MayBeServed(*client)) return;  // the main loop takes its lines and frees room
            if (client->gone.load()) continue;
            waitingForRoom =
                waitingForRoom || (client->lineBytes < kIpcQueuedBytesPerClient && !MayReadFrom(*client, reserved));
            if (!largest || client->heldBytes > largest->heldBytes) largest = client;
        }
        if (!waitingForRoom || !largest) return;
    }
    WriteInfoLog("[IPC] connection " + std::to_string(largest->number) + " closed: it held " +
                 std::to_string(largest->heldBytes) +
                 " bytes that no command would take while other clients waited for room");
    DropClient(largest->number);
}

void IpcServer::AcceptWaitingClient() {
    TcpSocket socket;
    if (!AcceptLoopbackClient(listener_, socket)) return;
    // The channel loads files, exports anywhere and reports what is shown:
    // it answers this account's tools only, never another user's.
    std::string why;
    if (!PeerIsThisAccount(socket.Descriptor(), why)) {
        // Another account may knock as fast as it likes: the log says so at
        // every power of ten, not at every knock.
        const uint64_t count = ++otherAccountRefusals_;
        if (IsPowerOfTen(count))
            WriteWarningLog("[IPC] a connection refused: " + why + "; refused so far: " + std::to_string(count));
        return;
    }
    std::shared_ptr<Client> quietest;
    {
        std::lock_guard clients(clientsMutex_);
        std::lock_guard queue(queueMutex_);
        const auto connected =
            std::count_if(clients_.begin(), clients_.end(), [](const auto& client) { return !client->gone.load(); });
        if (static_cast<std::size_t>(connected) >= kIpcMaxConnections) quietest = QuietestClientLocked(Clock::now());
    }
    if (quietest) CloseQuietClient(quietest->number, "every seat was taken and it was done for now");
    auto client = std::make_shared<Client>();
    client->number = ++lastConnectionNumber_;
    client->socket = std::move(socket);
    client->connectedAt = client->lastHeard = Clock::now();
    std::lock_guard lock(clientsMutex_);
    clients_.push_back(std::move(client));
}

void IpcServer::AddHeldBytes(Client& client, std::ptrdiff_t bytes) {
    std::lock_guard lock(queueMutex_);
    client.heldBytes = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(client.heldBytes) + bytes);
    heldBytes_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(heldBytes_) + bytes);
}

bool IpcServer::ReadFromClient(Client& client) {
    std::size_t room = 0;
    char* space = client.intake.Space(kReadChunkBytes, room);
    if (space == nullptr) {
        WriteInfoLog("[IPC] connection " + std::to_string(client.number) +
                     " closed: no memory could be had for its lines");
        return false;
    }
    std::size_t count = 0;
    if (ReadSomeFromSocket(client.socket, space, room, count) != SocketReadStatus::Data) return false;
    const Clock::time_point now = Clock::now();
    const uint64_t linesBefore = client.linesHeard;
    const std::size_t heldBefore = client.intake.HeldBytes();
    // Nothing from a NUL byte on is taken; the lines completed before it are.
    const std::size_t nul = std::string_view(space, count).find('\0');
    client.intake.Commit(nul == std::string_view::npos ? count : nul);
    const bool fine = TakeCompleteLines(client);
    AddHeldBytes(client,
                 static_cast<std::ptrdiff_t>(client.intake.HeldBytes()) - static_cast<std::ptrdiff_t>(heldBefore));
    // The unfinished line's clock starts with its first byte.
    if (client.linesHeard != linesBefore) client.lastHeard = now;
    const bool unfinished = client.intake.Size() > 0 || client.skippingLongLine;
    if (!unfinished) client.partialSince = {};
    else if (client.partialSince == Clock::time_point{} || client.linesHeard != linesBefore)
        client.partialSince = now;
    if (!fine) return false;  // DropClient frees its bytes
    if (nul != std::string_view::npos) {
        RefuseBadLineClient();
        return false;
    }
    return true;
}

bool IpcServer::TakeCompleteLines(Client& client) {
    IpcIntake& intake = client.intake;
    const std::string_view bytes = intake.Bytes();
    std::size_t start = 0;
    for (std::size_t newline = bytes.find('\n', client.scanned); newline != std::string_view::npos;
         newline = bytes.find('\n', start)) {
        const std::string_view line = bytes.substr(start, newline - start);
        start = newline + 1;
        if (client.skippingLongLine) {
            client.skippingLongLine = false;  // the long line ends here
            continue;
        }
        if (line.size() > kMaxIpcLineBytes) {
            ++client.linesHeard;
            QueueLineTo(client, TooLongLineAnswer());
            continue;
        }
        if (!TakeCompleteLine(client, line)) return false;
    }
    // What a skipped line sends is dropped as it comes.
    intake.Drop(client.skippingLongLine ? intake.Size() : start);
    if (intake.Size() > kMaxIpcLineBytes) {
        // Answer at once rather than hold a line that will be refused anyway.
        intake.Drop(intake.Size());
        client.skippingLongLine = true;
        QueueLineTo(client, TooLongLineAnswer());
    }
    client.scanned = intake.Size();
    return true;
}

bool IpcServer::TakeCompleteLine(Client& client, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return true;  // empty lines carry nothing
    if (const int verdict = client.screen.Check(line); verdict != IpcLineScreen::kPass) {
        RefuseWebClient(verdict);
        return false;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
    ++client.linesHeard;
    if (AnswerFromPublished(client, line)) return true;
    MappedText taken(line.data(), line.size());
    {
        std::lock_guard lock(queueMutex_);
        const std::size_t held = StorageBytesOf(taken);
        client.lineBytes += held;
        client.heldBytes += held;
        heldBytes_ += held;
        client.lines.push_back(std::move(taken));
    }
    RequestMainLoopWake(WakeReason::Ipc);
    return true;
}

bool IpcServer::AnswerFromPublished(Client& client, std::string_view line) {
    const bool given = readAnswers_.Give(line, Clock::now(), [this, &client](const std::string& answer) {
        {
            // Behind a line of its own the answer keeps its place, so a read
            // after a change sees the change; and a client that leaves its
            // answers unread gets no more of them here than from the loop.
            std::lock_guard queue(queueMutex_);
            if (!client.lines.empty() || client.awaitingAnswer) return false;
            std::lock_guard answers(client.answerMutex);
            if (!client.answers.empty()) return false;
        }
        QueueLineTo(client, std::string_view(answer));
        return true;
    });
    if (!given) return false;
    MarkAnswered(client);
    // The loop publishes a fresh answer before it sleeps again, so a script
    // that asks again sees what moved meanwhile.
    RequestMainLoopWake(WakeReason::Ipc);
    return true;
}

void IpcServer::RefuseWebClient(int verdict) {
    // A browser page reached the port: nothing more it sent may become a
    // command, and it learns nothing of the player.
    const uint64_t count = ++webRefusals_;
    if (!IsPowerOfTen(count)) return;
    const char* kind = verdict == IpcLineScreen::kRequestLine ? "an HTTP request line" : "an HTTP header line";
    WriteWarningLog(
        std::string("[IPC] connection closed unanswered: ") + kind +
        " before any command (a web page, not an IPC client); refused connections so far: " + std::to_string(count));
}

void IpcServer::RefuseBadLineClient() {
    const uint64_t count = ++badLineRefusals_;
    if (!IsPowerOfTen(count)) return;
    WriteWarningLog(
        "[IPC] connection closed unanswered: a line holding a NUL byte, nothing of it was run; "
        "refused connections so far: " +
        std::to_string(count));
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
    // Only the server's thread drops clients, so the unfinished line is its own.
    const std::size_t unfinished = client.heldBytes - client.lineBytes;
    client.heldBytes -= unfinished;
    heldBytes_ -= unfinished;
    client.intake.Free();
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

void IpcServer::QueueLineTo(Client& client, std::string line) {
    // A line handed over by move keeps its bytes: a large answer is not copied
    // again here (its writer leaves room for the newline).
    line.push_back('\n');
    {
        std::lock_guard lock(client.answerMutex);
        if (client.gone.load()) return;
        std::size_t sent = 0;
        if (client.answers.empty()) {
            // Nothing waits before it: the line goes out at once when the socket takes it.
            if (!SendWithoutWaiting(client.socket, line, sent)) {
                ShutdownSocket(client.socket);  // the server's thread sees the end and lets it go
                return;
            }
            if (sent == line.size()) return;
        }
        KeepAnswerLocked(client, std::move(line), sent);
    }
    wake_.Signal();
}

void IpcServer::QueueLineTo(Client& client, std::string_view text) {
    {
        std::lock_guard lock(client.answerMutex);
        if (client.gone.load()) return;
        std::size_t sent = 0;
        if (client.answers.empty()) {
            // The socket takes the line from the caller's text; only what it
            // did not take yet is copied to wait for the server's thread.
            if (!SendLineWithoutWaiting(client.socket, text, sent)) {
                ShutdownSocket(client.socket);
                return;
            }
            if (sent == text.size() + 1) return;
        }
        std::string rest;
        rest.reserve(text.size() + 1 - sent);
        rest.append(text.substr(sent)).push_back('\n');
        KeepAnswerLocked(client, std::move(rest), 0);
    }
    wake_.Signal();
}

void IpcServer::KeepAnswerLocked(Client& client, std::string line, std::size_t sent) {
    if (client.answers.size() >= kIpcAnswerQueueLines) {
        // It reads nothing; a dropped line would shift every later answer.
        client.answers.clear();
        client.frontSent = 0;
        ShutdownSocket(client.socket);
        WriteInfoLog("[IPC] connection " + std::to_string(client.number) + " read none of its last " +
                     std::to_string(kIpcAnswerQueueLines) + " lines and was closed");
        return;
    }
    if (client.answers.empty()) {
        client.frontSent = sent;
        client.answersMovedAt = Clock::now();
    }
    client.answers.push_back(std::move(line));
}

bool IpcServer::WriteQueuedLines(Client& client) {
    std::lock_guard lock(client.answerMutex);
    while (!client.answers.empty()) {
        const std::string_view rest = std::string_view(client.answers.front()).substr(client.frontSent);
        std::size_t sent = 0;
        if (!SendWithoutWaiting(client.socket, rest, sent)) return false;
        if (sent > 0) client.answersMovedAt = Clock::now();
        if (sent < rest.size()) {
            client.frontSent += sent;
            return true;
        }
        client.answers.pop_front();
        client.frontSent = 0;
    }
    return true;
}

std::size_t IpcServer::QueuedLineCount() const {
    std::lock_guard lock(queueMutex_);
    std::size_t count = 0;
    for (const auto& client : clients_) count += client->lines.size();
    return count;
}

bool IpcServer::HasLinesWaiting(const Client& client) const {
    std::lock_guard lock(queueMutex_);
    return !client.lines.empty();
}

bool IpcServer::MayBeServed(const Client& client) const {
    if (client.lines.empty()) return false;
    std::lock_guard lock(client.answerMutex);
    return client.answers.size() < kIpcAnswersBeforeServingPauses;
}

bool IpcServer::MayTakeLineOf(const Client& client) const {
    return client.spentThisRound < kIpcClientTimePerTick && MayBeServed(client);
}

void IpcServer::ChargeLastTakenLine(Clock::time_point now) {
    if (!lastTaken_) return;
    lastTaken_->spentThisRound += now - lastTakenAt_;
    lastTaken_.reset();
}

void IpcServer::EndRound() {
    // Next tick every client may be served again, and lines held back for
    // this one ask for that tick.
    bool waiting = false;
    for (const auto& client : clients_) {
        client->spentThisRound = Clock::duration::zero();
        waiting = waiting || !client->lines.empty();
    }
    if (waiting) RequestMainLoopWake(WakeReason::Ipc);
}

bool IpcServer::TakeLine(std::string& line) {
    MappedText taken;
    if (!TakeLine(taken)) return false;
    line.assign(taken.data(), taken.size());
    return true;
}

bool IpcServer::TakeLine(MappedText& line) {
    tAnsweringServer = nullptr;
    tAnsweringConnection = 0;
    bool wasFull = false;
    {
        std::lock_guard clients(clientsMutex_);
        std::lock_guard queue(queueMutex_);
        const Clock::time_point now = Clock::now();
        ChargeLastTakenLine(now);
        const std::size_t count = clients_.size();
        std::size_t found = count;
        for (std::size_t step = 0; step < count && found == count; ++step) {
            const std::size_t at = (nextTurn_ + step) % count;
            if (MayTakeLineOf(*clients_[at])) found = at;
        }
        if (found == count) {
            EndRound();
            return false;
        }
        const std::shared_ptr<Client> client = clients_[found];
        wasFull = client->lineBytes >= kIpcQueuedBytesPerClient ||
                  heldBytes_ + kIpcGuaranteedBytesPerClient >= kIpcQueuedBytesInAll;
        const std::size_t held = StorageBytesOf(client->lines.front());
        line = std::move(client->lines.front());
        client->lines.pop_front();
        client->lineBytes -= held;
        client->heldBytes -= held;
        heldBytes_ -= held;
        lastTaken_ = client;
        lastTakenAt_ = now;
        client->awaitingAnswer = true;
        tAnsweringServer = this;
        tAnsweringConnection = client->number;
        nextTurn_ = found + 1;
        if (client->gone.load() && client->lines.empty()) {
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(found));
            nextTurn_ = found;  // the next client moved into its place
        }
    }
    if (wasFull) wake_.Signal();  // the server's thread reads again
    // What the loop does with the line may change what the published
    // answers say; once its answer is out nobody may be answered from them.
    readAnswers_.WithdrawAll();
    return true;
}

template <typename Text>
void IpcServer::AnswerLoopLine(Client& client, Text&& text) {
    bool wasAwaiting = false;
    {
        std::lock_guard queue(queueMutex_);
        QueueLineTo(client, std::forward<Text>(text));
        wasAwaiting = MarkAnsweredLocked(client);
    }
    LetInNewcomerAfterAnswer(wasAwaiting);
}

void IpcServer::SendEvent(const std::string& text) {
    ++tSentLines;
    if (tAnsweringServer != this) {
        BroadcastEvent(text);
        return;
    }
    if (auto client = FindClient(tAnsweringConnection)) {
        AnswerLoopLine(*client, std::string_view(text));
    }
}

void IpcServer::SendEvent(std::string&& text) {
    ++tSentLines;
    if (tAnsweringServer != this) {
        BroadcastEvent(text);
        return;
    }
    if (auto client = FindClient(tAnsweringConnection)) {
        AnswerLoopLine(*client, std::move(text));
    }
}

void IpcServer::BroadcastEvent(const std::string& text) {
    // An event tells of a state newer than the published answers.
    readAnswers_.WithdrawAll();
    std::vector<std::shared_ptr<Client>> targets;
    {
        std::lock_guard lock(clientsMutex_);
        targets = clients_;
    }
    for (const auto& client : targets) QueueLineTo(*client, std::string_view(text));
}

void IpcServer::SendToConnection(uint64_t number, const std::string& text) {
    readAnswers_.WithdrawAll();  // an answer finished off the loop may tell of a change
    if (auto client = FindClient(number)) {
        AnswerLoopLine(*client, std::string_view(text));
    }
}

void IpcServer::MarkAnswered(Client& client) {
    bool wasAwaiting = false;
    {
        std::lock_guard queue(queueMutex_);
        wasAwaiting = MarkAnsweredLocked(client);
    }
    LetInNewcomerAfterAnswer(wasAwaiting);
}

bool IpcServer::MarkAnsweredLocked(Client& client) {
    client.lastAnswered = Clock::now();
    return std::exchange(client.awaitingAnswer, false);
}

void IpcServer::LetInNewcomerAfterAnswer(bool wasAwaiting) {
    // A newcomer waiting at a shut door may have its seat now.
    if (wasAwaiting && doorShut_.load()) wake_.Signal();
}

uint64_t IpcServer::CurrentConnectionNumber() const {
    if (tAnsweringServer != this) return 0;
    return FindClient(tAnsweringConnection) ? tAnsweringConnection : 0;
}

bool IpcServer::IsClientConnected(uint64_t number) const { return number != 0 && FindClient(number) != nullptr; }

std::size_t IpcServer::ConnectedClientCount() const {
    std::lock_guard lock(clientsMutex_);
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& client) { return !client->gone.load(); }));
}

uint64_t IpcServer::SentLineCountOfThisThread() { return tSentLines; }

bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error) { return server.Start(port, error); }

bool TakeIpcRequestLine(IpcServer& server, MappedText& line) { return server.TakeLine(line); }

bool TakeIpcRequestLine(IpcServer& server, std::string& line) { return server.TakeLine(line); }
