/*
 * Collects request lines in memory, spread over several shards, and writes them in batches from a
 * background thread. request() appends to a shard and wakes the writer, which waits a moment so
 * that more lines can join; flush() then gathers the shards into one batch and writes it. notice()
 * and a new problem() write at once, after what was gathered before them. Locks are taken in the
 * order outMutex_, readyMutex_, shard mutex, so a holder of one of the later two must release it
 * before calling flush().
 */
#include "backoffice/http/AccessLog.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "backoffice/http/ThreadTurn.h"

namespace dd::backoffice {
namespace {

constexpr std::size_t kMaxLoggedPath = 200;

// Now as UTC in ISO 8601 with milliseconds: "2026-12-24T08:51:25.123Z".
void appendUtcNow(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                      parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                      parts.tm_min, parts.tm_sec, static_cast<int>(millis));
    out.append(text, static_cast<std::size_t>(length));
}

// printable(text) appended to `out`; inside a JSON string its quote and backslashes escaped.
void appendPrintable(std::string& out, std::string_view text, bool inJson) {
    // The limit counts bytes before escaping, so 200 control bytes still become 800 characters, or
    // 1000 in JSON.
    for (const char c : text.substr(0, kMaxLoggedPath)) {
        const auto byte = static_cast<unsigned char>(c);
        // A space is escaped too, as \x20, so that it cannot split a field in two, and a backslash
        // becomes \x5c, so that logged text cannot pass for an escape. In JSON the backslash is
        // doubled, and a parser gives back the same \x5c.
        if (byte >= 0x21 && byte < 0x7f && c != '\\') {
            if (inJson && c == '"') out.push_back('\\');
            out.push_back(c);
        } else {
            char escaped[8];
            const int length =
                std::snprintf(escaped, sizeof escaped, inJson ? "\\\\x%02x" : "\\x%02x", byte);
            out.append(escaped, static_cast<std::size_t>(length));
        }
    }
    if (text.size() > kMaxLoggedPath) out += "...";
}

}  // namespace

std::string AccessLog::printable(std::string_view text) {
    std::string out;
    appendPrintable(out, text, false);
    return out;
}

AccessLog::AccessLog(std::ostream& out, std::optional<std::string> file,
                     std::chrono::milliseconds flushEvery)
    : out_(out), path_(std::move(file)), flushEvery_(flushEvery) {
    // Opened before the thread starts: openFile() may throw, and destroying a joinable std::thread
    // ends the process.
    if (path_) openFile();
    writer_ = std::thread([this] { writeLoop(); });
}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    // The writer may leave its loop without taking the last lines, so they go out here, after the
    // join.
    flush();
}

void AccessLog::openFile() {
    file_.close();
    file_.clear();
    file_.open(*path_, std::ios::app);
    if (!file_) throw std::runtime_error("cannot open the log file '" + *path_ + "'");
}

void AccessLog::reopen() {
    if (!path_) return;
    std::lock_guard lock(outMutex_);
    // What was taken before the rotation belongs in the old file.
    writeGathered();
    try {
        openFile();
    } catch (const std::exception& error) {
        out_ << "error: " << error.what() << '\n' << std::flush;
    }
}

void AccessLog::formatRequest(std::string& out, std::string_view method, std::string_view target,
                              unsigned status, std::chrono::microseconds elapsed) const {
    const std::string_view path = target.substr(0, target.find('?'));
    char numbers[48];
    if (path_) {
        // The same bytes as a JSON library writes for these five fields in this order.
        out += "{\"time\":\"";
        appendUtcNow(out);
        out += "\",\"method\":\"";
        appendPrintable(out, method, true);
        out += "\",\"path\":\"";
        appendPrintable(out, path, true);
        const int length = std::snprintf(numbers, sizeof numbers, "\",\"status\":%u,\"us\":%lld}\n",
                                         status, static_cast<long long>(elapsed.count()));
        out.append(numbers, static_cast<std::size_t>(length));
        return;
    }
    appendPrintable(out, method, false);
    out.push_back(' ');
    appendPrintable(out, path, false);
    const int length = std::snprintf(numbers, sizeof numbers, " %u %lldus\n", status,
                                     static_cast<long long>(elapsed.count()));
    out.append(numbers, static_cast<std::size_t>(length));
}

void AccessLog::request(std::string_view method, std::string_view target, unsigned status,
                        std::chrono::microseconds elapsed) {
    Shard& shard = shards_[threadTurn() % kShards];
    bool full = false;
    {
        std::lock_guard lock(shard.mutex);
        formatRequest(shard.lines, method, target, status, elapsed);
        full = shard.lines.size() >= kShardLimit;
    }
    // Done outside the block because flush() locks the shard again.
    if (full) return flush();
    wakeWriter();
}

void AccessLog::wakeWriter() {
    // Callers that find pending_ set skip the lock, so a burst needs few notifies. Taking
    // wakeMutex_ keeps the notify from falling between the writer's test of pending_ and its wait,
    // where it would be lost.
    if (!pending_.load(std::memory_order_relaxed) && !pending_.exchange(true)) {
        std::lock_guard lock(wakeMutex_);
        wake_.notify_one();
    }
}

void AccessLog::takeShards() {
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        // Shards are appended one after another, so lines from different shards may be out of time
        // order within a batch.
        ready_ += shard.lines;
        shard.lines.clear();
    }
}

void AccessLog::gatheredNotice(std::string_view message) {
    bool full = false;
    {
        // The lines taken so far go ahead of it, every later one behind it.
        std::lock_guard lock(readyMutex_);
        takeShards();
        // With a log file, notices go to out_, apart from the requests; without one they share
        // ready_, which keeps their place among the request lines.
        std::string& to = path_ ? readyNotices_ : ready_;
        to += "notice: ";
        to += message;
        to += '\n';
        full = ready_.size() + readyNotices_.size() >= kShardLimit;
    }
    if (full) return flush();
    wakeWriter();
}

// The caller holds outMutex_, which also guards batch_ and notices_. Swapping them with the ready
// buffers keeps the slow writing outside readyMutex_.
void AccessLog::writeGathered() {
    batch_.clear();
    notices_.clear();
    {
        // Held while the shards are taken, so that no notice can come between.
        std::lock_guard lock(readyMutex_);
        takeShards();
        batch_.swap(ready_);
        notices_.swap(readyNotices_);
    }
    if (!batch_.empty()) {
        std::ostream& to = path_ ? static_cast<std::ostream&>(file_) : out_;
        to << batch_ << std::flush;
    }
    if (!notices_.empty()) out_ << notices_ << std::flush;
}

void AccessLog::flush() {
    std::lock_guard lock(outMutex_);
    writeGathered();
}

void AccessLog::writeLoop() {
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        wake_.wait(lock, [this] { return stopping_ || pending_.load(); });
        // Lines taken meanwhile go out together.
        wake_.wait_for(lock, flushEvery_, [this] { return stopping_; });
        // Cleared before the flush: a line too late for this batch finds it false and wakes the
        // writer again. Cleared afterwards, that line could stay unwritten until another one came.
        pending_ = false;
        lock.unlock();
        flush();
        lock.lock();
    }
}

void AccessLog::problem(std::string_view message) {
    std::lock_guard lock(outMutex_);
    // Equal messages in a row are counted, not written: A, A, A, B gives A, then the count 2, then
    // B. A notice in between does not end the run.
    if (message == lastProblem_) {
        ++repeats_;
        return;
    }
    writeGathered();
    if (repeats_ > 0) out_ << "error: the error before repeated " << repeats_ << " more times\n";
    lastProblem_ = message;
    repeats_ = 0;
    out_ << "error: " << message << '\n' << std::flush;
}

void AccessLog::notice(std::string_view message) {
    std::lock_guard lock(outMutex_);
    writeGathered();
    out_ << "notice: " << message << '\n' << std::flush;
}

}  // namespace dd::backoffice
