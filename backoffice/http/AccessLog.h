#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace dd::backoffice {

// Writes one line per request: method, path, status and time taken, as text on the error
// stream, or as one JSON object a line to a file when one is given (reopened on request, so
// that the file can be rotated). Query strings carry passwords and headers cookies, so only the
// path before '?' is ever written; bodies and headers never are. Problems and notices go to the
// error stream either way.
//
// Request lines are gathered in memory and written by the log's own thread in batches, at most
// `flushEvery` after they were taken, so that serving a request costs no system call and no
// lock shared by all threads. A thread's lines are written in the order it logged them (a
// connection is served by one thread). Problems and notices are written at once, after every
// request line taken before them; gathered notices go out with the request lines, in the same
// order.
class AccessLog {
  public:
    static constexpr std::chrono::milliseconds kFlushEvery{20};

    explicit AccessLog(std::ostream& out, std::optional<std::string> file = std::nullopt,
                       std::chrono::milliseconds flushEvery = kFlushEvery);
    // Writes what is still gathered.
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void request(std::string_view method, std::string_view target, unsigned status,
                 std::chrono::microseconds elapsed);
    // For failures of the server itself; the caller keeps secrets out of the message. A failure
    // that repeats (a database gone, full or locked, failing every request) is written once;
    // how often it repeated is written when another message comes.
    void problem(std::string_view message);
    // For events an operator should see that are not failures (draw engine decisions).
    void notice(std::string_view message);
    // As notice(), for notices that can come with every request (a refused session): written
    // by the log's own thread with the request lines, after every line taken before it and
    // before every line taken after it, so that it costs the serving thread no system call.
    void gatheredNotice(std::string_view message);
    // Opens the file anew (after it was moved away); a no-op without one.
    void reopen();
    // Writes every request line and gathered notice taken so far, now.
    void flush();

    // Text from the network as one printable line of bounded length, for messages.
    static std::string printable(std::string_view text);

  private:
    // Lines of the threads that share it, not yet written. Threads take shards in turn, so
    // that up to kShards threads never wait for one another.
    struct alignas(64) Shard {
        std::mutex mutex;
        std::string lines;
    };
    static constexpr std::size_t kShards = 16;
    // A shard holding this much is written by the thread that filled it, so that a stalled
    // output holds up the requests rather than filling the memory.
    static constexpr std::size_t kShardLimit = 1 << 20;

    void openFile();
    void formatRequest(std::string& out, std::string_view method, std::string_view target,
                       unsigned status, std::chrono::microseconds elapsed) const;
    // Under readyMutex_: moves every shard's lines to the end of ready_.
    void takeShards();
    // Under outMutex_: writes the lines taken ahead of notices and every shard's lines to the
    // request stream, then the gathered notices that stream does not carry.
    void writeGathered();
    void wakeWriter();
    void writeLoop();

    std::ostream& out_;
    std::optional<std::string> path_;
    const std::chrono::milliseconds flushEvery_;

    std::array<Shard, kShards> shards_;
    // The lines gathered notices took from the shards ahead of them, in order, with the notices
    // in their places where the request stream carries notices too (no file); where it does
    // not, the notices wait in readyNotices_.
    std::mutex readyMutex_;
    std::string ready_;
    std::string readyNotices_;
    // The streams and the repeat count of problems.
    std::mutex outMutex_;
    std::ofstream file_;
    std::string lastProblem_;
    std::int64_t repeats_ = 0;
    std::string batch_;
    std::string notices_;

    // The writer sleeps until a line is taken; the first line after a batch wakes it.
    std::atomic<bool> pending_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace dd::backoffice
