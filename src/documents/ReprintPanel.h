#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/TicketLayout.h"
#include "documents/rePrintTwelve.h"

namespace dd {

class FileOpener;
class Node;
class PrintCommand;
class Runtime;

// The reprint panel of a ticket folder: lists its newest documents in rows, keeps the row
// picked last, reprints it (renaming it to its reprinted name once the print has ended), views
// it and closes. Which folder and which of the games' small differences apply are the owner's.
//
// List order: "creation time" is the file's birth time (statx) where the file system records
// it, else its last-write time; ties go to the later last-write time, then the name. A reprint
// is renamed on the UI thread, in PrintCommand::poll(); the callback holds only the file's
// path, so it may run after this object is gone.
class ReprintPanel {
  public:
    struct Rules {
        TicketListing listing = TicketListing::NewestFirst;
        std::size_t keptDocuments = 8;
        // Spaces that each "(" of a file name becomes in a row.
        int rowParenSpaces = 16;
        bool reprintDisablesRow = true;
        bool reprintMarksRow = false;
        // Writes the selected path to the log before viewing it.
        bool logsViewedPath = false;
    };
    struct Services {
        Runtime& runtime;
        FileOpener& fileOpener;
        PrintCommand& printCommand;
    };

    static constexpr std::size_t kRows = 8;
    static constexpr const char* kPdfType = "application/pdf";

    // Builds the panel's nodes inside reprintObj: the row container "reprintRows" (rows with
    // the label "textName" and the button "button", bound to pathSelect) and the buttons
    // "ReprintButton", "ViewFile" and "closePrint".
    ReprintPanel(Rules rules, Services services, std::filesystem::path folder, Node& reprintObj);
    ReprintPanel(const ReprintPanel&) = delete;
    ReprintPanel& operator=(const ReprintPanel&) = delete;

    void reprint();
    void pathSelect();
    void ReprintButton();
    void ViewFile();
    void closePrint();

    const std::filesystem::path& folder() const { return folder_; }
    Node& panel() const { return reprintObj_; }
    const std::optional<std::string>& CurrentDataPath() const { return CurrentDataPath_; }
    const rePrintTwelve* reprintT() const { return reprintT_; }
    const std::vector<rePrintTwelve>& rows() const { return rows_; }

  private:
    void fill(std::size_t row, const std::filesystem::path& file);

    Rules rules_;
    Services services_;
    std::filesystem::path folder_;
    Node& reprintObj_;
    std::vector<rePrintTwelve> rows_;
    std::optional<std::string> CurrentDataPath_;
    const rePrintTwelve* reprintT_ = nullptr;
};

}  // namespace dd
