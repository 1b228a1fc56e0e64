/*
 * Answers for the machine's identity, its memory size and the names of its running processes. The
 * id comes from the first machine-id file with any content, hashed, or else from a random id kept
 * in the state folder; deviceId then holds it in id_. Process names are gathered by walking the
 * proc folder and keeping the entries of one user, each named from the best source that can be
 * read.
 */
#include "platform/SystemDevice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/Log.h"
#include "platform/Sha256.h"

namespace dd {
namespace {

// Not a secret: it only makes the id specific to this app. Changing it changes every
// terminal's id as the servers know it.
constexpr std::string_view kIdKey = "DrawDesk device id v1";
constexpr std::size_t kIdBytes = 16;

// Two digits a byte, high half first, so 0x0A gives "0a" and kIdBytes bytes give the 32 characters
// isHexId asks for.
std::string hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

// A file that cannot be opened gives the same empty text as an empty one, and the callers treat
// both as absent. It reads to the end of the stream instead of asking for the size, which /proc
// reports as 0.
std::string readSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts just the form hex() writes. Anything else in the id file, even uppercase digits, makes
// storedRandomId create a new id.
bool isHexId(const std::string& text) {
    return text.size() == kIdBytes * 2 &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Linux adds " (deleted)" to the exe link once the running binary is removed or replaced, as an
// update does: "/opt/app (deleted)" must still give "app".
std::string fileName(std::string path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
        path.resize(path.size() - kDeleted.size());
    }
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string processName(const std::filesystem::path& dir) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(dir / "exe", ec);
    if (!ec && !target.empty()) {
        auto name = fileName(target.string());
        if (!name.empty()) return name;
    }
    // Arguments in cmdline are separated by NUL bytes, so the first word ends at the first one.
    // Kernel threads have an empty cmdline and fall through to comm.
    const auto cmdline = readSmallFile(dir / "cmdline");
    if (!cmdline.empty()) {
        auto name = fileName(cmdline.substr(0, cmdline.find('\0')));
        if (!name.empty()) return name;
    }
    return trimmed(readSmallFile(dir / "comm"));
}

}  // namespace

SystemDevice::SystemDevice(std::filesystem::path stateFolder)
    : SystemDevice(std::move(stateFolder), Paths{}) {}

SystemDevice::SystemDevice(std::filesystem::path stateFolder, Paths paths)
    : stateFolder_(std::move(stateFolder)), paths_(std::move(paths)) {}

// Derived on the first call only, so the id stays the same for the object's life even if it could
// not be stored.
std::string SystemDevice::deviceId() {
    if (id_.empty()) id_ = deriveId();
    return id_;
}

std::string SystemDevice::deriveId() const {
    for (const auto& file : paths_.machineIdFiles) {
        const auto machineId = trimmed(readSmallFile(file));
        if (machineId.empty()) continue;
        // The text is hashed after trimming, so a trailing newline in the file does not alter the
        // id.
        const auto digest = Sha256::hmac(kIdKey, machineId);
        return hex(digest.data(), kIdBytes);
    }
    return storedRandomId();
}

std::string SystemDevice::storedRandomId() const {
    const auto file = stateFolder_ / kIdFileName;
    auto stored = trimmed(readSmallFile(file));
    if (isHexId(stored)) return stored;

    std::random_device source;
    std::uint8_t bytes[kIdBytes];
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(source());
    const auto id = hex(bytes, kIdBytes);

    // Written aside and renamed, so a crash never leaves a half-written id behind.
    std::error_code ec;
    std::filesystem::create_directories(stateFolder_, ec);
    const auto temporary = stateFolder_ / (std::string(kIdFileName) + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Flushed before the check, so that a full disk shows in the stream's state here and the
        // rename below is not reached.
        out.flush();
        if (!out) {
            Log::error("ERROR : cannot write " + temporary.string());
            return id;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) Log::error("ERROR : " + file.string() + ": " + ec.message());
    return id;
}

long SystemDevice::memoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied as long long because the byte count may not fit a 32-bit long: 2097152 pages of
    // 4096 bytes give 8192.
    return static_cast<long>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

std::vector<std::string> SystemDevice::runningProcessNames() {
    std::vector<std::string> names;
    // Another user's copy is another terminal of the machine, not a second copy of this one.
    const unsigned user = paths_.user.value_or(::getuid());
    std::error_code ec;
    // The error_code forms end the walk on a failure instead of throwing; the names found so far
    // are still returned.
    for (std::filesystem::directory_iterator it(paths_.procRoot, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto pid = it->path().filename().string();
        // The proc folder also holds entries such as "meminfo"; only names made of digits alone
        // are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat owner {};
        if (::stat(it->path().c_str(), &owner) != 0 || owner.st_uid != user) continue;
        // A process may end while it is read; it then simply has no name.
        auto name = processName(it->path());
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace dd
