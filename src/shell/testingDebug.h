#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/LiveObject.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace dd {

class Screen;
struct AppContext;

// The log mirror: copies every message of the UI thread's log stream to a text file in the
// desktop folder and keeps the latest ones for an on-screen pane, which the space key shows and
// hides. Drawing the pane is the front end's.
class testingDebug : public LiveObject {
  public:
    testingDebug(Screen& screen, AppContext& context);
    ~testingDebug() override;

    void start() override;
    void update(double dt) override;
    void Log(std::string_view logString, std::string_view stackTrace, LogType type);

    const std::string& myLog() const { return myLog_; }
    const std::string& filename() const { return filename_; }
    bool doShow() const { return doShow_; }

    static constexpr std::size_t kChars = 700;

  private:
    AppContext& context_;
    Node& pane_;
    std::string myLog_ = "*begin log";
    std::string filename_;
    bool doShow_ = true;
    std::optional<dd::Log::SubscriptionId> subscription_;
};

}  // namespace dd
