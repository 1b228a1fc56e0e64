#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "documents/TicketLayout.h"
#include "platform/PdfWriter.h"

namespace dd {

// The file of a ticket document, the same for the chip-board games and the number lottery. The
// document is laid out in memory while the sale is being stored and written into the game's
// folder only once the sale is accepted: a refused or lost sale leaves no file. Keeps the path
// (and, where the game keeps it, the last bet line) of the last document written.
class TicketFile {
  public:
    struct Setup {
        std::filesystem::path folder;
        std::filesystem::path fontFolder = PdfWriter::kDefaultFontFolder;
        PdfPageSetup page;
        // Where the ticket-number code sits, from the left margin, below the last line.
        float codeIndent = 0.f;
        // The ticket number's scannable code under the text.
        bool ticketCode = true;
        // Whether columns() follows the documents written.
        bool keepsColumns = true;
    };

    // A document laid out in memory: nothing is written or logged until it is handed to write().
    struct Prepared {
        // Inside the folder; nullopt when the ticket was refused (refusal says why).
        std::optional<std::string> name;
        std::string refusal;
        std::string columns;
        PdfFile pdf;
    };

    explicit TicketFile(Setup setup) : setup_(std::move(setup)) {}

    // A ticket whose pieces would name a file outside the folder.
    static Prepared refused(std::string why);
    // The document named `name`: text, then the code of ticketNumber.
    Prepared layOut(std::string name, std::string_view ticketNumber, TicketText text) const;
    // Writes a prepared document, replacing a file of the same name. A refused ticket is logged
    // and unsets path. On failure returns what went wrong.
    std::optional<std::string> write(Prepared document);

    const std::filesystem::path& folder() const { return setup_.folder; }
    const std::optional<std::string>& path() const { return path_; }
    const std::string& columns() const { return columns_; }

  private:
    Setup setup_;
    std::optional<std::string> path_;
    std::string columns_;
};

}  // namespace dd
