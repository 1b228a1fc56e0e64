/*
 * Predictable replacements for the device, clock, random source and file opener. Their public
 * fields let a test set what the program sees and inspect what it asked for.
 */
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "documents/FileOpener.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/RandomSource.h"

namespace dd::test {

class FakeDevice : public Device {
  public:
    std::string deviceId() override { return id; }
    long memoryMegabytes() override { return memory; }
    std::vector<std::string> runningProcessNames() override { return processes; }
    void keepScreenAwake(bool on) override { awake = on; }
    bool screenAwakeRequested() const override { return awake; }

    std::string id = "dev-0001";
    long memory = 3840;
    std::vector<std::string> processes{"init", "drawdesk-test"};
    bool awake = false;
};

// The two times are independent fields: 10:00 local and 04:00 UTC are six hours apart, and
// changing one leaves the other alone.
class FixedClock : public Clock {
  public:
    DateTime localNow() const override { return local; }
    std::chrono::system_clock::time_point utcNow() const override { return utc; }

    DateTime local{2026, 12, 23, 10, 0, 0, 0};
    std::chrono::system_clock::time_point utc =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours{4};
};

// Counts upwards instead of drawing at random. From the initial 234, range(1000, 10000) gives
// 1234, then 1235, wrapping at the width of the range. The upper bound must exceed the lower, or
// the remainder divides by zero.
class SequenceRandom : public RandomSource {
  public:
    int range(int minInclusive, int maxExclusive) override {
        const int value = minInclusive + (next++ % (maxExclusive - minInclusive));
        return value;
    }
    float unit() override { return 0.5f; }
    int next = 1234 - 1000;
};

class RecordingFileOpener : public FileOpener {
  public:
    // Announces the opening through the base class before recording it; a failure comes only when
    // the test calls `fail`.
    void OpenFile(const std::string& url, const std::string& dataType) override {
        opening();
        opened.emplace_back(url, dataType);
    }
    // As a real opener does once it learns that no viewer showed the document.
    void fail(std::string why) { failed(std::move(why)); }
    std::vector<std::pair<std::string, std::string>> opened;
};

}  // namespace dd::test
