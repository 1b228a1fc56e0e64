#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/LotteryTicket.h"
#include "documents/LotteryTicketLayout.h"
#include "documents/ReprintPanel.h"
#include "documents/TicketFile.h"
#include "documents/TicketPrint.h"
#include "platform/PdfWriter.h"

namespace dd {

class Clock;
class FileOpener;
class Node;
class Preferences;
class PrintCommand;
class Runtime;

// The number lottery's ticket document (`printThousand`): writes and prints the PDF of each
// saved ticket in the edition's folder, keeps the ticket-summary history after an advance run
// and runs the lottery's reprint panel. When each of this happens is the draw controller's.
class LotteryTicketDocument {
  public:
    struct Services {
        Runtime& runtime;
        Clock& clock;
        FileOpener& fileOpener;
        PrintCommand& printCommand;
        Preferences& preferences;
        std::filesystem::path privateStorage;
        std::filesystem::path fontFolder = PdfWriter::kDefaultFontFolder;
        // The ticket number's scannable code under the text.
        bool ticketCode = true;
    };

    static constexpr int kHistorySlots = 8;

    // Builds the reprint panel's nodes inside rePrintObj (see ReprintPanel). One instance lives
    // as long as the lottery screen: the history slot starts at 0 with it.
    LotteryTicketDocument(const LotteryTicketLayout& edition, Services services, Node& rePrintObj);
    LotteryTicketDocument(const LotteryTicketDocument&) = delete;
    LotteryTicketDocument& operator=(const LotteryTicketDocument&) = delete;

    // The document of ticket.tickNum for the draw at ticket.time, laid out in memory: nothing
    // is written or logged until it is handed to write().
    using Prepared = TicketFile::Prepared;
    Prepared prepare(const LotteryTicket& ticket) const;
    // Writes a prepared document, replacing a file of the same name; its print starts at the
    // next frame (NextFramePrints). On failure returns what went wrong and prints nothing; a
    // ticket whose pieces would name a file outside the folder is refused and logged, and path
    // is unset.
    std::optional<std::string> write(Prepared document);
    // prepare() then write().
    std::optional<std::string> GenerateFile(const LotteryTicket& ticket) {
        return write(prepare(ticket));
    }
    // Records the summary of an advance run (ticket.tickNum: numbers separated by ",") in the
    // history and writes the plain-text ticket to the log. Writes no file.
    void generateTextFile(const LotteryTicket& ticket);
    void PrintFiles();

    // Builds the list from the edition's folder, then shows the panel.
    void reprint();
    void pathSelect() { panel_.pathSelect(); }
    void ReprintButton() { panel_.ReprintButton(); }
    void ViewFile() { panel_.ViewFile(); }
    void closePrint() { panel_.closePrint(); }

    const LotteryTicketLayout& edition() const { return edition_; }
    std::filesystem::path folder() const { return file_.folder(); }
    const std::optional<std::string>& path() const { return file_.path(); }
    const std::string& columns() const { return file_.columns(); }
    int tickNumT() const { return tickNumT_; }
    const std::string& mainT() const { return mainT_; }
    const std::optional<std::string>& CurrentDataPath() const { return panel_.CurrentDataPath(); }
    const rePrintTwelve* reprintT() const { return panel_.reprintT(); }
    const std::vector<rePrintTwelve>& reprintRows() const { return panel_.rows(); }

  private:
    const LotteryTicketLayout& edition_;
    Services services_;
    TicketFile file_;
    NextFramePrints prints_;
    ReprintPanel panel_;
    int tickNumT_ = 0;
    std::string mainT_;
};

}  // namespace dd
