#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace dd {

// The Linux desktop as a Device. The id is derived from the machine id (HMAC-SHA-256 with a
// fixed app key, first 16 bytes in lowercase hex) so the raw machine id never leaves the
// machine; without a machine id, a random id is made once and kept in "device-id" under the
// state folder. A process's name is the file name of its executable (/proc/<pid>/exe), else of
// its first command-line word, else its comm (which the kernel cuts to 15 characters).
// The screen-awake request is only recorded; the front end reads and honours it.
class SystemDevice final : public Device {
  public:
    struct Paths {
        std::vector<std::filesystem::path> machineIdFiles = {"/etc/machine-id",
                                                             "/var/lib/dbus/machine-id"};
        std::filesystem::path procRoot = "/proc";
        // Whose processes count: empty means the user this process runs as.
        std::optional<unsigned> user;
    };
    static constexpr const char* kIdFileName = "device-id";

    explicit SystemDevice(std::filesystem::path stateFolder);
    SystemDevice(std::filesystem::path stateFolder, Paths paths);

    std::string deviceId() override;
    long memoryMegabytes() override;
    std::vector<std::string> runningProcessNames() override;
    void keepScreenAwake(bool on) override { screenAwake_ = on; }
    bool screenAwakeRequested() const override { return screenAwake_; }

  private:
    std::string deriveId() const;
    std::string storedRandomId() const;

    std::filesystem::path stateFolder_;
    Paths paths_;
    std::string id_;
    bool screenAwake_ = false;
};

}  // namespace dd
