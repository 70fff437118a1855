/*
 * Runs transfer mode on two threads: a task on its own thread reads frames, decodes each and hands
 * it to the links, while the calling thread waits for a result. Both meet in one shared outcome,
 * set by the end of reading or by a failed write, and polled together with the stop flag. The
 * links are shut down before the function returns, but the reading task may outlive it.
 */
#include "stream-companion/transfer_mode.h"

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "stream-companion/companion_log.h"
#include "stream-companion/transfer_frames.h"
#include "stream-companion/transfer_links.h"
#include "stream-companion/unwaited_loop.h"

namespace {

// Where the reading task, the writer's failure and the stop request meet:
// the first result set wins.
struct TransferOutcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    int code = 0;

    // Keeps the first result: once a failed write has set 1, a reader that then meets the end of
    // input and calls Finish(0) leaves the code at 1.
    void Finish(int result) {
        std::lock_guard<std::mutex> lock(mutex);
        if (done) return;
        done = true;
        code = result;
        changed.notify_all();
    }
};

class TransferSession {
public:
    TransferSession(TransferFrameWriter& out, TransferLinks& links) : out_(out), links_(links) {}

    // The reading loop: handlers run in frame order, each before the next read.
    int Serve(TransferFrameReader& reader) {
        for (;;) {
            TransferFrame frame;
            const FrameRead outcome = reader.ReadFrame(frame);
            if (outcome == FrameRead::end) return 0;
            if (outcome != FrameRead::frame) {
                EmitError(FrameReadError(outcome), "");
                return 1;
            }
            // Only an unknown kind ends the session here. A known kind whose payload does not
            // decode still makes Dispatch return true, so it costs one error frame and the loop
            // reads on.
            if (!Dispatch(frame)) {
                EmitError("unknown frame kind", "");
                return 1;
            }
        }
    }

private:
    bool Dispatch(const TransferFrame& frame) {
        switch (frame.kind) {
            case kTransferConfig: Config(frame.payload); return true;
            case kTransferOpen: Open(frame.payload); return true;
            case kTransferSignalIn: Signal(frame.payload); return true;
            case kTransferClose: CloseFrame(frame.payload); return true;
            case kTransferSend: Send(frame.payload); return true;
            default: return false;
        }
    }

    void Config(std::string_view payload) {
        TransferConfig config;
        std::string error;
        if (!DecodeTransferConfig(payload, config, error)) return EmitError(error, "");
        links_.Configure(config);
    }

    void Open(std::string_view payload) {
        TransferOpenRequest request;
        std::string error;
        if (!DecodeTransferOpen(payload, request, error)) return EmitError(error, "");
        links_.Open(request);
    }

    void Signal(std::string_view payload) {
        TransferSignalRequest request;
        std::string error;
        if (!DecodeTransferSignal(payload, request, error)) return EmitError(error, "");
        links_.Signal(request);
    }

    void CloseFrame(std::string_view payload) {
        std::string peer, error;
        if (!DecodeTransferClose(payload, peer, error)) return EmitError(error, "");
        links_.Close(peer);
    }

    void Send(std::string_view payload) {
        // These views own no bytes, and the frame behind the payload is gone at the next turn of
        // the loop, so nothing may keep them past this call.
        std::string_view peer, message;
        std::string error;
        if (!SplitPeerMessage(payload, peer, message, error)) return EmitError("send: invalid payload", "");
        links_.Send(peer, message);
    }

    void EmitError(const std::string& message, const std::string& peer) {
        std::string error;
        out_.WriteJson(kTransferError, TransferErrorJson(message, peer), error);
    }

    TransferFrameWriter& out_;
    TransferLinks& links_;
};

}  // namespace

int RunTransfer(std::shared_ptr<ByteSource> input, std::shared_ptr<ByteSink> output, const std::atomic<bool>& stop) {
    CompanionLog("transfer mode");
    signal(SIGPIPE, SIG_IGN);  // a player that stopped reading is a failed write, not our death
    auto outcome = std::make_shared<TransferOutcome>();
    auto out = std::make_shared<TransferFrameWriter>(*output, [outcome] { outcome->Finish(1); });
    std::string error;
    int code = 1;
    if (out->WriteJson(kTransferReady, TransferReadyJson(), error)) {
        // The reading task is not waited for: it may sit in a read that never returns.
        auto links = std::make_shared<TransferLinks>(*out);
        UnwaitedLoop reading;
        // The captures keep alive what the task may touch after this function has returned. The
        // writer was built on a reference to *output, so output itself is captured too.
        if (!reading.Start("qj-transfer-read", [outcome, out, links, input, output] {
                TransferFrameReader reader(*input);
                TransferSession session(*out, *links);
                outcome->Finish(session.Serve(reader));
            })) {
            CompanionLog("transfer: no thread could start to read the player's frames");
            outcome->Finish(1);
        }
        // Nothing notifies when stop turns true, so the wait wakes every 100 ms to look at it.
        std::unique_lock<std::mutex> lock(outcome->mutex);
        while (!outcome->done && !stop) outcome->changed.wait_for(lock, std::chrono::milliseconds(100));
        // A result wins over a stop seen at the same time; a stop alone gives 0.
        code = outcome->done ? outcome->code : 0;
        if (!outcome->done) CompanionLog("transfer: the frame reader stays in its read until the process ends");
        // Finish takes this mutex, so a write failing while the links close would block if it were
        // still held.
        lock.unlock();
        links->Shutdown();
    }
    CompanionLog("transfer mode stopped (code " + std::to_string(code) + ")");
    return code;
}
