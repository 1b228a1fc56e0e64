// Simulated counter terminals against a running back office: each holds one keep-alive
// connection, polls balance and last results on the draw clock, buys tickets at a given rate,
// and all of them poll at once at the draw's end (the burst). Prints throughput and
// p50/p99/max per call and the server's resident memory.
//   bench_backoffice_load --port P --retailers R [--password PW] [--terminals N] [--seconds S]
//                         [--poll-seconds S] [--buys-per-second B] [--server-pid PID]
//                         [--threads N]
// Retailers are R0 .. R{R-1}, all with the same password; terminals share their retailer's
// session. Loopback only; bounded in time. Each client thread runs its own terminals on its own
// event loop and keeps its own samples, so that the generator shares no queue or lock between
// threads and what it times is the server, not itself. --threads defaults to half the usable
// cores (at least 2): fewer make the burst's replies wait for the generator's own turn.
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    unsigned short port = 0;
    int retailers = 1;
    std::string password = "pw";
    int terminals = 10000;
    int seconds = 20;
    double pollSeconds = 5;
    double buysPerSecond = 50;
    int serverPid = 0;
    int threads = 0;
};

int usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
}

// Latencies of one call, in microseconds.
struct Samples {
    std::vector<std::int64_t> micros;
    std::int64_t errors = 0;
};

// A terminal's keep-alive connection and the buffer its replies are read through.
struct Connection {
    tcp::socket socket;
    beast::flat_buffer buffer;
};

// One client thread's event loop and what its terminals measured.
struct Lane {
    asio::io_context io{1};
    std::map<std::string, Samples, std::less<>> samples;
    Clock::time_point lastBurstReply;
};

class Load {
  public:
    explicit Load(Settings settings) : settings_(std::move(settings)) {
        for (int i = 0; i < settings_.threads; ++i) lanes_.push_back(std::make_unique<Lane>());
    }

    void run() {
        Lane& first = *lanes_.front();
        // A few at a time: the server counts sign-ins in flight from one address as failures
        // until their passwords are checked, and refuses those past its free allowance.
        constexpr int kSignInsAtOnce = 8;
        for (int wave = 0; wave < settings_.retailers; wave += kSignInsAtOnce) {
            for (int r = wave; r < std::min(settings_.retailers, wave + kSignInsAtOnce); ++r) {
                asio::co_spawn(first.io, signIn(first, "R" + std::to_string(r)), asio::detached);
            }
            first.io.run();
            first.io.restart();
        }
        start_ = Clock::now();
        burstAt_ = start_ + std::chrono::seconds(settings_.seconds) - std::chrono::seconds(2);
        for (int t = 0; t < settings_.terminals; ++t) {
            Lane& lane = *lanes_[static_cast<std::size_t>(t) % lanes_.size()];
            asio::co_spawn(lane.io, terminal(lane, t), asio::detached);
        }
        std::vector<std::thread> threads;
        for (auto& lane : lanes_) threads.emplace_back([&lane] { lane->io.run(); });
        // The burst is the run's last work: what each side spent from its start is its cost.
        std::this_thread::sleep_until(burstAt_);
        burstCpu_ = {cpuSeconds(0), cpuSeconds(settings_.serverPid)};
        for (auto& thread : threads) thread.join();
        burstCpu_ = {cpuSeconds(0) - burstCpu_.first,
                     cpuSeconds(settings_.serverPid) - burstCpu_.second};
        report();
    }

  private:
    using Response = http::response<http::string_body>;

    static std::string percent(std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') {
                out.push_back(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                out += hex;
            }
        }
        return out;
    }

    // The request as bytes, written in one go; the reply read through the terminal's own buffer,
    // so that a call costs the generator little beside the system calls it must make.
    asio::awaitable<Response> call(Connection& stream, http::verb verb, const std::string& target,
                                   const std::string& cookie, const std::string& form = {}) {
        std::string request =
            std::string(http::to_string(verb)) + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
        if (verb == http::verb::post) {
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(form.size()) + "\r\n";
        }
        request += "\r\n" + form;
        co_await asio::async_write(stream.socket, asio::buffer(request), asio::use_awaitable);
        Response response;
        co_await http::async_read(stream.socket, stream.buffer, response, asio::use_awaitable);
        co_return response;
    }

    // Times one call into `name` of the lane's samples; false when it failed: no reply, a
    // status other than 200, or a body without `expect` (a refusal answers 200 too).
    asio::awaitable<bool> timed(Lane& lane, std::string_view name, std::string_view expect,
                                Connection& stream, http::verb verb, const std::string& target,
                                const std::string& cookie, Response& response,
                                const std::string& form = {}) {
        const auto begun = Clock::now();
        bool ok = true;
        try {
            response = co_await call(stream, verb, target, cookie, form);
        } catch (const std::exception&) {
            ok = false;
        }
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
        ok = ok && response.result() == http::status::ok &&
             response.body().find(expect) != std::string::npos;
        auto found = lane.samples.find(name);
        if (found == lane.samples.end()) found = lane.samples.emplace(name, Samples{}).first;
        auto& samples = found->second;
        samples.micros.push_back(micros);
        if (!ok) ++samples.errors;
        co_return ok;
    }

    // False, counted as an error of `call`, when the server does not take the connection.
    asio::awaitable<bool> connect(Lane& lane, Connection& stream, const std::string& call) {
        try {
            co_await stream.socket.async_connect(
                tcp::endpoint(asio::ip::make_address("127.0.0.1"), settings_.port),
                asio::use_awaitable);
            stream.socket.set_option(tcp::no_delay(true));
            co_return true;
        } catch (const std::exception&) {
        }
        ++lane.samples[call].errors;
        co_return false;
    }

    asio::awaitable<void> signIn(Lane& lane, std::string retailer) {
        Connection stream{tcp::socket(lane.io), {}};
        Response response;
        if (!co_await connect(lane, stream, "sign-in")) co_return;
        const std::string target = "/card16/Home/LoginClient/?username=" + percent(retailer) +
                                   "&password=" + percent(settings_.password) +
                                   "&IMEIno=load&mobiledesc=4096";
        if (!co_await timed(lane, "sign-in", "\"Status\":true", stream, http::verb::get, target, {},
                            response)) {
            co_return;
        }
        const std::string setCookie(response[http::field::set_cookie]);
        cookies_[retailer] = setCookie.substr(0, setCookie.find(';'));
    }

    asio::awaitable<void> sleepUntil(Lane& lane, Clock::time_point when) {
        asio::steady_timer timer(lane.io, when);
        co_await timer.async_wait(asio::use_awaitable);
    }

    asio::awaitable<void> terminal(Lane& lane, int index) {
        const std::string retailer = "R" + std::to_string(index % settings_.retailers);
        const std::string cookie = cookies_[retailer];
        std::mt19937 random(static_cast<unsigned>(index));
        std::uniform_real_distribution<double> unit(0, 1);
        Connection stream{tcp::socket(lane.io), {}};
        if (!co_await connect(lane, stream, "connect")) co_return;
        ++connected_;
        const std::string balance = "/card16/Home/GetSP_GET_POINT_BALANCE/?username=" + retailer;
        const std::string results =
            "/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=" + retailer;
        const auto period = std::chrono::duration<double>(settings_.pollSeconds);
        const double buyChance =
            settings_.buysPerSecond * settings_.pollSeconds / settings_.terminals;
        auto next = start_ + std::chrono::duration_cast<Clock::duration>(period * unit(random));
        bool burstDone = false;
        Response response;
        while (next < start_ + std::chrono::seconds(settings_.seconds) || !burstDone) {
            const bool burst = !burstDone && next >= burstAt_;
            if (burst) next = burstAt_;
            co_await sleepUntil(lane, next);
            if (!co_await timed(lane, burst ? "burst balance" : "balance", "BALANCE_POINTS", stream,
                                http::verb::get, balance, cookie, response)) {
                co_return;
            }
            if (!co_await timed(lane, burst ? "burst last results" : "last results",
                                "CURRENTDRAWID", stream, http::verb::get, results, cookie,
                                response)) {
                co_return;
            }
            if (burst) lane.lastBurstReply = std::max(lane.lastBurstReply, Clock::now());
            burstDone = burstDone || burst;
            if (!burst && unit(random) < buyChance)
                co_await buy(lane, stream, retailer, cookie, response);
            next += std::chrono::duration_cast<Clock::duration>(period);
        }
    }

    asio::awaitable<void> buy(Lane& lane, Connection& stream, const std::string& retailer,
                              const std::string& cookie, Response& lastResults) {
        const auto state = nlohmann::json::parse(lastResults.body(), nullptr, false);
        if (!state.is_object() || state["api_result"].empty()) co_return;
        const auto& draw = state["api_result"][0];
        Response response;
        if (!co_await timed(lane, "ticket number", "Ticket_Number", stream, http::verb::get,
                            "/card16/Home/SaveTicket_Generatenew2/?username=" + retailer +
                                "&usercode=" + retailer,
                            cookie, response)) {
            co_return;
        }
        const auto issued = nlohmann::json::parse(response.body(), nullptr, false);
        if (!issued.is_object() || issued["SaveTicket_Generatenew2_result"].empty()) co_return;
        const std::string cells = "JS,JH,JD,JC,QS,QH,QD,QC,KS,KH,KD,KC,AS,AH,AD,AC,";
        std::string ones;
        for (int i = 0; i < 16; ++i) ones += "1,";
        const std::string form =
            "ticketnumber=" +
            issued["SaveTicket_Generatenew2_result"][0]["Ticket_Number"].get<std::string>() +
            "&drawtime=" + percent(draw.value("CURRENTDRAWTIME", "")) +
            "&drawid=" + draw.value("CURRENTDRAWID", "") + "&retailerid=" + retailer +
            "&totalqty=5&totalpoints=5&number=" + percent(cells) +
            "&qty=" + percent("5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,") + "&point=" + percent(ones) +
            "&numbers1=" + percent(cells) + "&setnames=" + percent(ones) + "&IMEIno=load";
        co_await timed(lane, "save", "", stream, http::verb::post,
                       "/card16/Home/SaveTicket_advance10/", cookie, response, form);
    }

    // User and system CPU seconds of the process `pid`, or of this one for 0.
    static double cpuSeconds(int pid) {
        if (pid == 0) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
            return seconds(usage.ru_utime) + seconds(usage.ru_stime);
        }
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // After the command's name in parentheses: fields 3 onwards; utime and stime are 14, 15.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14) ticks += std::stod(field);
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    Clock::time_point lastBurstReply() const {
        Clock::time_point last = burstAt_;
        for (const auto& lane : lanes_) last = std::max(last, lane->lastBurstReply);
        return last;
    }

    static std::string residentMemory(int pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) return line.substr(6);
        }
        return " unknown";
    }

    void report() {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        std::printf("%d terminals (%d connected), %d retailers, %.1f s, %d client threads\n",
                    settings_.terminals, connected_.load(), settings_.retailers, elapsed,
                    settings_.threads);
        std::printf("%-20s %9s %9s %9s %9s %9s %7s\n", "call", "count", "per s", "p50 ms", "p99 ms",
                    "max ms", "errors");
        std::map<std::string, Samples, std::less<>> all;
        for (const auto& lane : lanes_) {
            for (const auto& [name, samples] : lane->samples) {
                auto& into = all[name];
                into.micros.insert(into.micros.end(), samples.micros.begin(), samples.micros.end());
                into.errors += samples.errors;
            }
        }
        for (auto& [name, samples] : all) {
            auto& micros = samples.micros;
            std::sort(micros.begin(), micros.end());
            const auto at = [&](double q) {
                if (micros.empty()) return 0.0;
                return micros[std::min(micros.size() - 1,
                                       static_cast<std::size_t>(q * micros.size()))] /
                       1000.0;
            };
            std::printf("%-20s %9zu %9.0f %9.2f %9.2f %9.2f %7lld\n", name.c_str(), micros.size(),
                        micros.size() / elapsed, at(0.5), at(0.99),
                        micros.empty() ? 0.0 : micros.back() / 1000.0,
                        static_cast<long long>(samples.errors));
        }
        if (settings_.serverPid > 0) {
            std::printf("server resident memory:%s\n", residentMemory(settings_.serverPid).c_str());
            std::printf(
                "burst: %.0f ms from its start to the last reply; CPU spent meanwhile: "
                "server %.2f s, generator %.2f s\n",
                std::chrono::duration<double, std::milli>(lastBurstReply() - burstAt_).count(),
                burstCpu_.second, burstCpu_.first);
        }
    }

    Settings settings_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    // Filled in by the sign-ins before the terminals start; read-only afterwards.
    std::map<std::string, std::string> cookies_;
    Clock::time_point start_;
    Clock::time_point burstAt_;
    std::atomic<int> connected_{0};
    // Generator's and server's CPU seconds during the burst.
    std::pair<double, double> burstCpu_;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port")
            settings.port = static_cast<unsigned short>(std::stoi(value));
        else if (name == "--retailers")
            settings.retailers = std::stoi(value);
        else if (name == "--password")
            settings.password = value;
        else if (name == "--terminals")
            settings.terminals = std::stoi(value);
        else if (name == "--seconds")
            settings.seconds = std::stoi(value);
        else if (name == "--poll-seconds")
            settings.pollSeconds = std::stod(value);
        else if (name == "--buys-per-second")
            settings.buysPerSecond = std::stod(value);
        else if (name == "--server-pid")
            settings.serverPid = std::stoi(value);
        else if (name == "--threads")
            settings.threads = std::stoi(value);
        else {
            std::cerr << "unknown option " << name << '\n';
            return 2;
        }
    }
    if (settings.threads == 0) settings.threads = std::max(2, usableCores() / 2);
    if (settings.port == 0 || settings.threads < 1 || settings.retailers < 1 ||
        settings.terminals < 1 || settings.seconds < 3 || settings.seconds > 600) {
        std::cerr << "usage: bench_backoffice_load --port P --retailers R [--password PW] "
                     "[--terminals N] [--seconds 3..600] [--poll-seconds S] "
                     "[--buys-per-second B] [--server-pid PID] [--threads N]\n";
        return 2;
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    Load(settings).run();
    return 0;
}
