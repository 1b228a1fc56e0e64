#include "documents/TicketDocument.h"

#include <system_error>

#include "documents/TicketCode.h"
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

TicketDocument::TicketDocument(const TicketLayout& layout, Services services,
                               SourceReader wheelrotation, Node& reprintObj)
    : layout_(layout),
      services_(std::move(services)),
      wheelrotation_(std::move(wheelrotation)),
      panel_(reprintRules(layout),
             {services_.runtime, services_.fileOpener, services_.printCommand},
             services_.privateStorage / layout.folder, reprintObj) {}

fs::path TicketDocument::folder() const {
    return services_.privateStorage / layout_.folder;
}

void TicketDocument::createFolder() {
    std::error_code ec;
    fs::create_directories(folder(), ec);
    if (ec) logError(ec);
}

std::optional<std::string> TicketDocument::GenerateFile() {
    const TicketSource ticket = wheelrotation_();
    const auto name = layout_.fileName(ticket);
    if (!name) {
        path_.reset();
        const std::string error = "ticket number \"" + ticket.ticketNumprint +
                                  "\" refused: it names no file of the " + layout_.folder +
                                  " folder";
        Log::write("Error" + error);
        return error;
    }
    path_ = (folder() / *name).string();

    TicketText text = layout_.document(ticket, services_.login.logedId, services_.clock.localNow());
    if (layout_.keepsColumns) columns_ = std::move(text.columns);
    PdfWriter writer(layout_.page, services_.fontFolder);
    for (auto& block : text.blocks) writer.add(std::move(block));
    if (services_.ticketCode) TicketCode::place(writer, ticket.ticketNumprint, layout_.codeIndent);
    if (auto error = writer.save(*path_)) return error;

    if (layout_.printsAfterGenerate) PrintFiles();
    return std::nullopt;
}

void TicketDocument::PrintFiles() {
    if (!path_) return;
    printTicketFile(services_.printCommand, *path_, true);
}

void TicketDocument::markDeleted() {
    if (!path_) return;
    std::error_code ec;
    fs::rename(*path_, TicketLayout::renamedPath(*path_, TicketLayout::kDeletedEnding), ec);
    if (ec) logError(ec);
}

}  // namespace dd
