#pragma once

#include <string>
#include <vector>

namespace dd {

// What the app asks of the machine it runs on: a stable device id, the memory size, the running
// processes and a screen-awake request. How the front end keeps the screen awake is its own.
class Device {
  public:
    virtual ~Device() = default;

    virtual std::string deviceId() = 0;
    virtual long memoryMegabytes() = 0;
    // One name per running process of the user this process runs as.
    virtual std::vector<std::string> runningProcessNames() = 0;
    virtual void keepScreenAwake(bool on) = 0;
    // What the front end is asked to do about screen blanking.
    virtual bool screenAwakeRequested() const = 0;
};

}  // namespace dd
