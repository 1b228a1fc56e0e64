/*
 * Checks SHA-256 and its keyed form against fixed digests, then the device id, process list,
 * memory size and screen-awake flag of SystemDevice. The id is derived from a machine id file if
 * one is found; otherwise a random one is made and kept in the state folder. Paths passed to the
 * constructor point the id and process tests at made-up files in a temporary folder, while the
 * last process test and the memory test read the real /proc.
 */
#include "platform/SystemDevice.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Sha256.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using test::TempFolder;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::string hexOf(const Sha256::Digest& digest) {
    std::ostringstream out;
    for (const auto byte : digest) {
        // Looking up both halves of the byte keeps leading zeros, which the comparison needs: 0x0a
        // gives "0a", not "a".
        static constexpr char kDigits[] = "0123456789abcdef";
        out << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
    return out.str();
}

TEST(Sha256, MatchesKnownDigests) {
    struct Case {
        std::string data;
        const char* hex;
    };
    // Lengths around the 56- and 64-byte padding boundaries matter most.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    // 55 bytes, the 0x80 marker and the 8-byte length fill one 64-byte block exactly (55 + 1 + 8).
    // 64 bytes of data leave no room, so the padding takes a second block.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.size());
        EXPECT_EQ(hexOf(Sha256::digest(c.data)), c.hex);
    }
    EXPECT_EQ(hexOf(Sha256::hmac("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than a block is hashed first.
    EXPECT_EQ(hexOf(Sha256::hmac(std::string(100, 'k'), "msg")),
              "bd56a1782c2830e8abc6ed866a57a1230661e650b84c62f7ee3accc5fa5af491");
}

class SystemDeviceTest : public ::testing::Test {
  protected:
    SystemDevice::Paths withMachineId(const std::string& content) {
        std::ofstream(folder / "machine-id") << content;
        SystemDevice::Paths paths;
        // The missing file comes first, so an id is found only if the search goes on to the next
        // one.
        paths.machineIdFiles = {folder / "missing-id", folder / "machine-id"};
        return paths;
    }
    SystemDevice::Paths withoutMachineId() {
        SystemDevice::Paths paths;
        // The list holds only a file that does not exist, which forces the random id.
        paths.machineIdFiles = {folder / "missing-id"};
        return paths;
    }

    TempFolder folder;
};

TEST_F(SystemDeviceTest, IdIsAKeyedHashOfTheMachineIdNotTheIdItself) {
    constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";
    SystemDevice device(folder / "state", withMachineId(std::string(kMachineId) + "\n"));

    // Pinned: the servers know a terminal by this value, so the derivation must never drift.
    EXPECT_EQ(device.deviceId(), "36e14d5381d2ff1671efe79b63dfe3eb");
    EXPECT_EQ(device.deviceId().find("0123456789abcdef"), std::string::npos);
    // An id derived from the machine id is not written to the state folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "state" / SystemDevice::kIdFileName));

    // This overwrites the machine-id file the first device was given, so the comparison below also
    // needs that device to hold on to the id it has already returned.
    SystemDevice other(folder / "state", withMachineId("fedcba9876543210fedcba9876543210"));
    EXPECT_NE(other.deviceId(), device.deviceId());
}

TEST_F(SystemDeviceTest, WithoutMachineIdARandomIdIsMadeOnceAndKept) {
    // Each id comes from a new device object, so the first two can agree only through what is
    // stored in their shared state folder.
    const auto first = SystemDevice(folder / "state", withoutMachineId()).deviceId();
    const auto again = SystemDevice(folder / "state", withoutMachineId()).deviceId();
    const auto elsewhere = SystemDevice(folder / "other", withoutMachineId()).deviceId();

    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(again, first);
    EXPECT_NE(elsewhere, first);
}

TEST_F(SystemDeviceTest, DamagedStoredIdIsReplaced) {
    std::filesystem::create_directories(folder / "state");
    // Empty, too short, and of the right length but not hexadecimal.
    for (const char* damaged : {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"}) {
        SCOPED_TRACE(damaged);
        // Opening the stream truncates the file, which replaces the good id stored by the previous
        // round.
        std::ofstream(folder / "state" / SystemDevice::kIdFileName) << damaged;
        const auto id = SystemDevice(folder / "state", withoutMachineId()).deviceId();
        EXPECT_EQ(id.size(), 32u);
        // A second device agrees, so the replacement was written back and not just returned.
        EXPECT_EQ(SystemDevice(folder / "state", withoutMachineId()).deviceId(), id);
    }
}

TEST_F(SystemDeviceTest, ProcessNamesPreferTheExecutableOverTheCutComm) {
    const auto proc = folder / "proc";
    // Builds one entry of a made-up process tree. A null exe leaves out the link, and the link's
    // target need not exist, since only its path matters.
    const auto makeProcess = [&](const char* pid, const char* comm, std::string cmdline,
                                 const char* exe) {
        std::filesystem::create_directories(proc / pid);
        std::ofstream(proc / pid / "comm") << comm << "\n";
        std::ofstream(proc / pid / "cmdline", std::ios::binary) << cmdline;
        if (exe) std::filesystem::create_symlink(exe, proc / pid / "exe");
    };
    using namespace std::string_literals;
    // Arguments are separated by NUL bytes, so the text needs the s suffix; a plain literal would
    // be cut at the first one. The link wins over the command line here: the name is "systemd",
    // not "init".
    makeProcess("1", "systemd", "/sbin/init\0splash\0"s, "/usr/lib/systemd/systemd");
    // With neither link nor command line, comm is what remains.
    makeProcess("20", "kthreadd", "", nullptr);
    makeProcess("300", "drawdesk-termin", "", "/opt/dd/bin/drawdesk-terminal-long");
    // Without the link, the first argument supplies the full name that comm has cut to 15
    // characters.
    makeProcess("301", "drawdesk-termin", "/opt/dd/bin/drawdesk-terminal-long\0--x\0"s, nullptr);
    // Linux adds " (deleted)" to the link once the program file is gone or replaced; it is not
    // part of the name.
    makeProcess("400", "old", "", "/usr/bin/replaced (deleted)");
    // Only numeric entries are processes. Following "self", a link to process 1, would list
    // "systemd" twice and fail the match.
    std::filesystem::create_directories(proc / "sys");
    std::filesystem::create_directory_symlink(proc / "1", proc / "self");

    SystemDevice device(folder / "state", SystemDevice::Paths{{}, proc, {}});
    EXPECT_THAT(device.runningProcessNames(),
                UnorderedElementsAre("systemd", "kthreadd", "drawdesk-terminal-long",
                                     "drawdesk-terminal-long", "replaced"));
    // Only the processes of one user count: these all belong to the one running the test.
    SystemDevice otherUser(folder / "state", SystemDevice::Paths{{}, proc, ::getuid() + 1});
    EXPECT_THAT(otherUser.runningProcessNames(), IsEmpty());
}

TEST_F(SystemDeviceTest, RealProcessListHoldsThisTestUnderItsFullName) {
    // Default paths read the real /proc. The name expected below is that of the test executable,
    // so renaming that executable breaks this test.
    SystemDevice device(folder / "state");
    // Longer than the 15 characters comm keeps.
    EXPECT_THAT(device.runningProcessNames(), Contains("platform_adapters_tests"));
}

TEST_F(SystemDeviceTest, MemoryIsTheMachineTotalInMebibytes) {
    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    long kib = 0;
    meminfo >> label >> kib;
    ASSERT_EQ(label, "MemTotal:");
    // Both sides drop the remainder: 16000500 KiB would give 15625.
    EXPECT_EQ(SystemDevice(folder / "state").memoryMegabytes(), kib / 1024);
}

TEST_F(SystemDeviceTest, ScreenAwakeRequestIsRecorded) {
    SystemDevice device(folder / "state");
    EXPECT_FALSE(device.screenAwakeRequested());
    device.keepScreenAwake(true);
    EXPECT_TRUE(device.screenAwakeRequested());
    device.keepScreenAwake(false);
    EXPECT_FALSE(device.screenAwakeRequested());
}

}  // namespace
}  // namespace dd
