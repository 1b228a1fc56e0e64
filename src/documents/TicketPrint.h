#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dd {

class PrintCommand;
class Runtime;

// Sends a written ticket document to the print command: logs the path, "file not found" when
// it has gone and (when asked) "file found". A command that will not start, or a spooler that
// refuses the job, is logged by the print command and shown on the game screens' printer line;
// the sale and the document's name stay as they are.
void printTicketFile(PrintCommand& printCommand, const std::string& path, bool logFound);

// The prints of documents just written, started at the next frame: starting the print command
// takes a millisecond or more, and the sale's "Ticket Saved" need not wait for it. The next
// frame comes before any screen change, so the print starts before its screen can close.
class NextFramePrints {
  public:
    NextFramePrints(Runtime& runtime, PrintCommand& printCommand, bool logFound);
    NextFramePrints(const NextFramePrints&) = delete;
    NextFramePrints& operator=(const NextFramePrints&) = delete;
    ~NextFramePrints();

    void print(std::string path) { waiting_.push_back(std::move(path)); }
    std::size_t waiting() const { return waiting_.size(); }

  private:
    void startWaiting();

    Runtime& runtime_;
    PrintCommand& printCommand_;
    bool logFound_;
    std::vector<std::string> waiting_;
    std::uint64_t poller_;
};

}  // namespace dd
