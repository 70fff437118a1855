#pragma once
// The companion in transfer mode ("dovrane-stream --transfer"): the engine's
// frames written to its standard input, its standard output handed back as
// raw bytes ("qj-distrib-out"), its standard error copied into the log with
// tokens hidden ("qj-distrib-err"). No restart: the engine decides.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/transfer/companion_port.h"

std::vector<std::string> TransferCompanionArguments();

class TransferCompanionProcess {
public:
    using LogCallback = std::function<void(const std::string&)>;

    TransferCompanionProcess();
    ~TransferCompanionProcess();
    TransferCompanionProcess(const TransferCompanionProcess&) = delete;
    TransferCompanionProcess& operator=(const TransferCompanionProcess&) = delete;

    bool Start(const std::string& program, LogCallback log, Distrib::CompanionPort::OutputCallback output,
               Distrib::CompanionPort::ExitCallback exit, std::string& error);
    // All bytes, or false (no companion, or it is gone: never a SIGPIPE).
    bool Write(const uint8_t* bytes, std::size_t count);
    void Stop();
    void Kill();
    bool Running() const { return running_.load(); }

    // Tests shorten these.
    int64_t stop_wait_ms = 2000;
    int64_t reader_wait_ms = 2000;

    struct Record;

private:
    std::mutex write_mu_;
    std::mutex job_mu_;
    std::unique_ptr<Record> record_;
    std::atomic<bool> running_{false};
};

void ForwardDistribLogLine(const TransferCompanionProcess::LogCallback& log, std::string line);

class PlayerTransferCompanion : public Distrib::CompanionPort {
public:
    explicit PlayerTransferCompanion(std::string path) : path_(std::move(path)) {}
    bool IsAvailable() const override;
    bool Start(OutputCallback output, ExitCallback exit, std::string& error) override;
    bool Send(const std::vector<uint8_t>& frame) override;
    void Stop() override { process_.Stop(); }
    void Kill() override { process_.Kill(); }

private:
    std::string path_;
    TransferCompanionProcess process_;
};
