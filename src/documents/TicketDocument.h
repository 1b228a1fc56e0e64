#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documents/ReprintPanel.h"
#include "documents/TicketFile.h"
#include "documents/TicketLayout.h"
#include "documents/TicketPrint.h"
#include "documents/TicketSource.h"
#include "documents/rePrintTwelve.h"
#include "platform/PdfWriter.h"

namespace dd {

class Clock;
class FileOpener;
class Node;
class PrintCommand;
class Runtime;
struct LoginState;

// The ticket document of a chip-board game (`print`, `print2`, `print3`, told apart by their
// TicketLayout): writes the document of an accepted ticket into the game's folder, sends it to
// the print command, runs the reprint panel and keeps the path of the last document for the
// cancel flow. The controller decides when each of this happens; the text is TicketLayout's,
// the panel ReprintPanel's.
class TicketDocument {
  public:
    struct Services {
        Runtime& runtime;
        Clock& clock;
        FileOpener& fileOpener;
        PrintCommand& printCommand;
        const LoginState& login;
        std::filesystem::path privateStorage;
        std::filesystem::path fontFolder = PdfWriter::kDefaultFontFolder;
        // The ticket number's scannable code under the text.
        bool ticketCode = true;
    };
    // Reads the ticket from the game controller the screen wires it to.
    using SourceReader = std::function<TicketSource()>;

    static constexpr std::size_t kReprintRows = ReprintPanel::kRows;
    static constexpr const char* kPdfType = ReprintPanel::kPdfType;

    // Builds the panel's nodes inside reprintObj: the row container "reprintRows" (rows with
    // the label "textName" and the button "button", bound to pathSelect) and the buttons
    // "ReprintButton", "ViewFile" and "closePrint".
    TicketDocument(const TicketLayout& layout, Services services, SourceReader wheelrotation,
                   Node& reprintObj);
    TicketDocument(const TicketDocument&) = delete;
    TicketDocument& operator=(const TicketDocument&) = delete;

    // Creates the game's folder when missing; a failure is logged.
    void createFolder();

    // The document of the current ticket, laid out in memory: nothing is written or logged
    // until it is handed to write().
    using Prepared = TicketFile::Prepared;
    Prepared prepare() const;
    // Writes a prepared document, replacing a file of the same name; the Horse Game and the
    // Football Game print it, from the next frame on (NextFramePrints). A ticket number that would
    // name a file outside the folder is refused and logged; path is then unset.
    std::optional<std::string> write(Prepared document);
    // prepare() then write().
    std::optional<std::string> GenerateFile() { return write(prepare()); }
    void PrintFiles();
    void reprint() { panel_.reprint(); }
    void pathSelect() { panel_.pathSelect(); }
    void ReprintButton() { panel_.ReprintButton(); }
    void ViewFile() { panel_.ViewFile(); }
    void closePrint() { panel_.closePrint(); }
    // The cancel flow's rename of the last document to its deleted name; skipped without one.
    void markDeleted();

    const TicketLayout& layout() const { return layout_; }
    std::filesystem::path folder() const { return file_.folder(); }
    const std::optional<std::string>& path() const { return file_.path(); }
    const std::optional<std::string>& CurrentDataPath() const { return panel_.CurrentDataPath(); }
    const rePrintTwelve* reprintT() const { return panel_.reprintT(); }
    const std::string& columns() const { return file_.columns(); }
    const std::vector<rePrintTwelve>& reprintRows() const { return panel_.rows(); }

  private:
    const TicketLayout& layout_;
    Services services_;
    SourceReader wheelrotation_;
    TicketFile file_;
    NextFramePrints prints_;
    ReprintPanel panel_;
};

}  // namespace dd
