#pragma once
// The automation server: scripts and pipeline tools on this machine connect to
// 127.0.0.1 and send one JSON command per line. The server's thread ("qj-ipc")
// reads the lines, queues them per client and wakes the main loop; the main
// loop takes them one by one and answers through SendEvent, which goes back to
// the client whose line is being answered. Outside an answer SendEvent pushes
// an event line ("frame_changed", "play", "pause") to every connected client.
//
// Clients are served fairly: the main loop takes the clients' lines in turn,
// one line of each per turn, and a client whose lines took
// kIpcClientTimePerTick of this tick's answering waits for the next tick. The
// main loop never waits on a socket: an answer goes out at once when the
// socket takes it, else to a queue per client that the server's thread writes
// out. A client that floods the port without reading its answers is slowed
// down (its lines wait, then its socket is not read), never served ahead of
// the others. A connection that reads like a web page before its first
// request, or sends a NUL byte, is closed unanswered (counted, and logged at
// every power of ten).
//
// Seats at the door are bounded too, and never held for good: a connection
// that has sent no command within IpcDoorLimits::first_line, or leaves a line
// half-sent for IpcDoorLimits::half_sent_line, is closed; when all
// kIpcMaxConnections seats are taken, a connection that is done for now gives
// its seat to the newcomer: one that reads none of its answers (they have
// waited IpcDoorLimits::quiet_gives_way with none of their bytes taken), or
// one quiet for that long: no command completed and no answer sent to it,
// whatever bytes of a line it sends (so a crowd of half-sent lines cannot
// hold the door). The one that reads nothing goes first, then the one that
// never completed a command, then the one quiet the longest. Unless it reads
// nothing, a connection heard from within IpcDoorLimits::quiet_gives_way, or
// whose request is not answered yet, never gives way; while none can, the
// newcomer waits in the listener's backlog until a seat frees, so a script
// always gets in. A
// connection from another account is refused and those refusals are logged
// at every power of ten.
//
// What the server holds for its clients is bounded: at most
// kIpcMaxConnections are served (the next wait in the system's backlog), a
// client's socket is not read while kIpcQueuedBytesPerClient of its lines
// wait, and the bytes held for all clients stay within kIpcQueuedBytesInAll
// (plus one read per client). Held bytes are counted as the pages they take,
// and those pages go back to the system once their line is taken. Each connection has kIpcGuaranteedBytesPerClient
// of that for itself, so clients that hold their share with lines never taken
// cannot stop the others from being read.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "automation/ipc_read_answers.h"
#include "platform/mapped_pages.h"
#include "platform/tcp_socket.h"

inline constexpr uint16_t kDefaultIpcPort = 5556;

// The longest request line taken, newline excluded (a carriage return before
// it counts). A longer line is answered with an error and skipped up to its
// newline; the connection stays usable.
inline constexpr std::size_t kMaxIpcLineBytes = 16 * 1024 * 1024;

// How long the lines still queued for a client may take to go out when the
// server stops (the answer to "quit" among them).
inline constexpr int kIpcSendTimeoutMs = 100;

// Clients served at once; further ones wait in the listener's backlog.
inline constexpr std::size_t kIpcMaxConnections = 64;
// Bytes of complete lines of one client waiting for the main loop; at it the
// server stops reading that client until the main loop took some.
inline constexpr std::size_t kIpcQueuedBytesPerClient = 16 * 1024 * 1024;
// Bytes received from all clients and not yet taken (complete lines and the
// lines still being received); at it no socket is read.
inline constexpr std::size_t kIpcQueuedBytesInAll = 256 * 1024 * 1024;

// The part of kIpcQueuedBytesInAll kept for each connection; beyond it a
// client is read only while the whole leaves every other connection its part.
inline constexpr std::size_t kIpcGuaranteedBytesPerClient = kIpcQueuedBytesInAll / (2 * kIpcMaxConnections);

// Answering time of one client's lines per tick; past it its next line waits
// for the next tick. Every client with a line gets at least one per tick.
inline constexpr std::chrono::microseconds kIpcClientTimePerTick{8000};

// Answers and events waiting to be written to one client. A client's lines
// are taken only while fewer than kIpcAnswersBeforeServingPauses wait; a
// client that lets kIpcAnswerQueueLines pile up is disconnected rather than
// left with half a line or a line dropped from between its answers.
inline constexpr std::size_t kIpcAnswersBeforeServingPauses = 64;
inline constexpr std::size_t kIpcAnswerQueueLines = 256;

// How long a connection may hold a seat without speaking.
struct IpcDoorLimits {
    // From the connection to its first complete line.
    std::chrono::milliseconds first_line{30000};
    // From the first byte of a line to its newline.
    std::chrono::milliseconds half_sent_line{30000};
    // How long a connection keeps its seat against a newcomer after it came,
    // completed a command or was answered, and how long its answers may wait
    // untaken before it counts as reading nothing: a script's request follows
    // its connect and its last answer at once.
    std::chrono::milliseconds quiet_gives_way{2000};
};

class IpcServer {
public:
    IpcServer();
    explicit IpcServer(IpcDoorLimits limits);
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    // Binds 127.0.0.1:port (0: the system chooses; see Port) and starts the
    // server's thread. False with a sentence when the port cannot be used or
    // the server already runs.
    bool Start(uint16_t port, std::string& error);

    // Closes the listener and every client and joins the thread. Returns
    // promptly whatever the clients do; safe to call twice.
    void Stop();

    bool IsRunning() const { return running_.load(); }
    uint16_t Port() const { return port_; }

    // Moves the next client's oldest line into `line`, the clients taken in
    // turn, and makes the calling thread the answerer of its client until the
    // next call; the time until that call is charged to that client's time of
    // the tick. False when no client has a line it may still be served this
    // tick (the thread then answers nobody); the false answer ends the tick's
    // round, so the next call starts a new one. Never blocks beyond short locks.
    // A long line stays on pages of its own (see platform/mapped_pages.h).
    bool TakeLine(MappedText& line);
    bool TakeLine(std::string& line);

    // The lines of every client queued for the loop.
    std::size_t QueuedLineCount() const;

    // The answers the main loop publishes between its turns, which the
    // server's thread gives without waiting for the loop (see
    // ipc_read_answers.h).
    IpcReadAnswers& ReadAnswers() { return readAnswers_; }

    // Sends one line (the newline is added) and counts it for the calling
    // thread: to the client whose line the thread is answering, else to every
    // connected client. Never waits for a client and never throws on its
    // account (see kIpcAnswerQueueLines); the text is sent as given, so
    // callers write their JSON with invalid UTF-8 replaced. What the socket
    // does not take at once is copied; the caller keeps its text.
    void SendEvent(const std::string& text);
    // The same, taking the text over: a large answer reaches the client's
    // queue without a copy.
    void SendEvent(std::string&& text);

    // Sends one event line to every connected client, whatever the thread answers.
    void BroadcastEvent(const std::string& text);

    // Sends one line to the client of that number, from any thread (an answer
    // finished off the main loop); nothing when that client has gone.
    void SendToConnection(uint64_t number, const std::string& text);

    // The number of the client whose line the calling thread is answering
    // (clients are numbered from 1 in the order they connect); 0 when the
    // thread answers no line or that client has gone.
    uint64_t CurrentConnectionNumber() const;

    // True while the client of that number is connected.
    bool IsClientConnected(uint64_t number) const;

    std::size_t ConnectedClientCount() const;

    // Connections closed unanswered, ever: those that read like a web page
    // before their first command, and those that sent a NUL byte.
    uint64_t WebRefusalCount() const { return webRefusals_.load(); }
    uint64_t BadLineRefusalCount() const { return badLineRefusals_.load(); }
    // Connections refused for belonging to another account, and connections
    // closed for holding a seat silently or giving it to a newcomer.
    uint64_t OtherAccountRefusalCount() const { return otherAccountRefusals_.load(); }
    uint64_t QuietClosureCount() const { return quietClosures_.load(); }

    // Lines that the calling thread has handed to SendEvent, ever: a request
    // compares it before and after its handling to learn whether it answered.
    static uint64_t SentLineCountOfThisThread();

private:
    // The tests' read of the bytes held for the main loop (tests/automation/ipc_server_probe.h).
    friend struct IpcServerProbe;
    struct Client;
    using Clock = std::chrono::steady_clock;

    void Run();
    // Fills the watches; the milliseconds until a seat may give way while the
    // door is shut (-1 when it is open or none will).
    int WatchClients(std::vector<std::shared_ptr<Client>>& watched, std::vector<SocketWatch>& watches);
    void AcceptWaitingClient();
    // Closes the connections past their IpcDoorLimits; the time until the
    // next one would be, in milliseconds (-1: none waits).
    int CloseOverdueClients(Clock::time_point now);
    // While the door is shut: when the first seated client may give way
    // (under clientsMutex_ and queueMutex_).
    Clock::time_point NextGivingWayLocked(Clock::time_point now) const;
    // At the connection bound: the quietest client that may give way (see
    // above), or null (under clientsMutex_ and queueMutex_).
    std::shared_ptr<Client> QuietestClientLocked(Clock::time_point now) const;
    bool MayGiveWay(const Client& client, Clock::time_point now) const;
    // Its answers have waited quiet_gives_way with none of their bytes taken
    // (under its answer mutex).
    bool ReadsNothingLocked(const Client& client, Clock::time_point now) const;
    void CloseQuietClient(uint64_t number, const char* why);
    // False when the client must go (closed, failed or refused).
    bool ReadFromClient(Client& client);
    // Queues the complete lines of what the client sent; false when one of
    // them refuses the whole connection.
    bool TakeCompleteLines(Client& client);
    bool TakeCompleteLine(Client& client, std::string_view line);
    // Answers the line from what the loop published, when nothing of the
    // client's waits before it; false leaves it to the loop.
    bool AnswerFromPublished(Client& client, std::string_view line);
    void RefuseWebClient(int verdict);
    void RefuseBadLineClient();
    void AddHeldBytes(Client& client, std::ptrdiff_t bytes);
    // Whether the client's socket may be read now (under queueMutex_).
    bool MayReadFrom(const Client& client, std::size_t reservedForOthers) const;
    // Clients past their part wait for room and no line can go to the main
    // loop: the one holding most of what no one will take goes.
    void BreakStall();
    void DropClient(uint64_t number);
    // An answer went to it: it waits for nothing more of this request. Called
    // once the answer is sent or queued, never before: the door takes a seat
    // from a client that awaits nothing and has nothing queued, so clearing
    // the mark first would let the server close it with its answer unsent.
    void MarkAnswered(Client& client);
    // Under the queue's lock: whether it was awaiting an answer.
    bool MarkAnsweredLocked(Client& client);
    void LetInNewcomerAfterAnswer(bool wasAwaiting);
    // The loop's answer to the client's line, queued and marked in one step
    // under the queue's lock: a client that reads it and asks again at once
    // finds itself waiting on nothing (its lone read answered from what was
    // published rather than sent to the loop's next turn), and no answer
    // given from the published ones can overtake it.
    template <typename Text>
    void AnswerLoopLine(Client& client, Text&& text);
    std::shared_ptr<Client> FindClient(uint64_t number) const;
    void QueueLineTo(Client& client, std::string line);
    // The same for a text the caller keeps: the socket takes it from there,
    // and only what it did not take yet is copied.
    void QueueLineTo(Client& client, std::string_view text);
    // Puts a line (of which `sent` bytes went out) behind the client's
    // waiting answers; under the client's answer mutex.
    void KeepAnswerLocked(Client& client, std::string line, std::size_t sent);
    // Server thread: writes what the client's socket takes now; false when it failed.
    bool WriteQueuedLines(Client& client);
    void WriteQueuedLinesBeforeClosing();
    // It has lines, and not too many of its answers wait (under queueMutex_).
    bool MayBeServed(const Client& client) const;
    // And its time of this tick is not spent.
    bool MayTakeLineOf(const Client& client) const;
    bool HasLinesWaiting(const Client& client) const;
    // Charges the time since the last taken line to its client.
    void ChargeLastTakenLine(Clock::time_point now);
    void EndRound();

    TcpSocket listener_;
    SocketWakePipe wake_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    uint16_t port_ = 0;
    uint64_t lastConnectionNumber_ = 0;  // server thread only
    std::atomic<uint64_t> webRefusals_{0};
    std::atomic<uint64_t> badLineRefusals_{0};
    std::atomic<uint64_t> otherAccountRefusals_{0};
    std::atomic<uint64_t> quietClosures_{0};
    std::atomic<bool> doorShut_{false};  // every seat is taken and none may give way
    const IpcDoorLimits limits_;
    IpcReadAnswers readAnswers_;

    // Lock order: clientsMutex_, then queueMutex_, then a client's answer mutex.
    mutable std::mutex clientsMutex_;
    // Connected clients, and clients gone with lines still to be handled.
    std::vector<std::shared_ptr<Client>> clients_;
    std::size_t nextTurn_ = 0;  // under clientsMutex_: where the next TakeLine starts

    mutable std::mutex queueMutex_;  // the clients' line queues, held bytes and answering times
    std::size_t heldBytes_ = 0;
    std::shared_ptr<Client> lastTaken_;  // whose line the main loop handles now
    Clock::time_point lastTakenAt_;
};

// The forms the main loop's start-up and dispatcher call.
bool StartIpcServer(IpcServer& server, uint16_t port, std::string& error);
bool TakeIpcRequestLine(IpcServer& server, MappedText& line);
bool TakeIpcRequestLine(IpcServer& server, std::string& line);
