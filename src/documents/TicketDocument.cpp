/*
 * Ties one game's layout to its file, its queued prints and its reprint panel. prepare() reads the
 * ticket and lays the document out without changing this object; write() then stores it and, where
 * the layout asks for it, hands the path to prints_. PrintFiles() and markDeleted() work on the
 * path the last write() left and do nothing while it is unset.
 */
#include "documents/TicketDocument.h"

#include <system_error>

#include "documents/TicketPrint.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "server/LoginState.h"

namespace dd {
namespace fs = std::filesystem;
namespace {

void logError(const std::error_code& ec) {
    Log::write("ERROR : " + ec.message());
}

// logsViewedPath has no counterpart in TicketLayout, so it keeps its default of false.
ReprintPanel::Rules reprintRules(const TicketLayout& layout) {
    ReprintPanel::Rules rules;
    rules.listing = layout.listing;
    rules.keptDocuments = layout.keptDocuments;
    rules.rowParenSpaces = layout.rowParenSpaces;
    rules.reprintDisablesRow = layout.reprintDisablesRow;
    rules.reprintMarksRow = layout.reprintMarksRow;
    return rules;
}

}  // namespace

// file_, prints_ and panel_ read the member services_, since the parameter has been moved from,
// and panel_ takes its folder from file_. The order in which the class declares these members must
// therefore stay. The layout is held by reference and must outlive this object.
TicketDocument::TicketDocument(const TicketLayout& layout, Services services,
                               SourceReader wheelrotation, Node& reprintObj)
    : layout_(layout),
      services_(std::move(services)),
      wheelrotation_(std::move(wheelrotation)),
      file_({services_.privateStorage / layout.folder, services_.fontFolder, layout.page,
             layout.codeIndent, services_.ticketCode, layout.keepsColumns}),
      prints_(services_.runtime, services_.printCommand, true),
      panel_(reprintRules(layout),
             {services_.runtime, services_.fileOpener, services_.printCommand}, file_.folder(),
             reprintObj) {}

void TicketDocument::createFolder() {
    std::error_code ec;
    fs::create_directories(folder(), ec);
    if (ec) logError(ec);
}

TicketDocument::Prepared TicketDocument::prepare() const {
    const TicketSource ticket = wheelrotation_();
    const auto name = layout_.fileName(ticket);
    // The refusal travels inside the returned document, so nothing is logged until write()
    // receives it.
    if (!name) {
        return TicketFile::refused("ticket number \"" + ticket.ticketNumprint +
                                   "\" refused: it names no file of the " + layout_.folder +
                                   " folder");
    }
    return file_.layOut(
        *name, ticket.ticketNumprint,
        layout_.document(ticket, services_.login.logedId, services_.clock.localNow()));
}

std::optional<std::string> TicketDocument::write(Prepared document) {
    if (auto error = file_.write(std::move(document))) return error;
    // An error has already returned above, so a print is queued only for a file that was written,
    // and path() is set here.
    if (layout_.printsAfterGenerate) prints_.print(*path());
    return std::nullopt;
}

void TicketDocument::PrintFiles() {
    if (!path()) return;
    printTicketFile(services_.printCommand, *path(), true);
}

void TicketDocument::markDeleted() {
    if (!path()) return;
    std::error_code ec;
    // "512(3_05(150(.pdf" becomes "512(3_05(150(  deleted.pdf". The error_code overload makes a
    // failed rename a log line instead of an exception.
    fs::rename(*path(), TicketLayout::renamedPath(*path(), TicketLayout::kDeletedEnding), ec);
    if (ec) logError(ec);
}

}  // namespace dd
