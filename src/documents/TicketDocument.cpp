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

TicketDocument::Prepared TicketDocument::prepare() const {
    const TicketSource ticket = wheelrotation_();
    Prepared document;
    document.name = layout_.fileName(ticket);
    if (!document.name) {
        document.refusal = "ticket number \"" + ticket.ticketNumprint +
                           "\" refused: it names no file of the " + layout_.folder + " folder";
        return document;
    }
    TicketText text = layout_.document(ticket, services_.login.logedId, services_.clock.localNow());
    document.columns = std::move(text.columns);
    PdfWriter writer(layout_.page, services_.fontFolder);
    for (auto& block : text.blocks) writer.add(std::move(block));
    if (services_.ticketCode) TicketCode::place(writer, ticket.ticketNumprint, layout_.codeIndent);
    document.pdf = writer.render();
    return document;
}

std::optional<std::string> TicketDocument::write(Prepared document) {
    if (!document.name) {
        path_.reset();
        Log::write("Error" + document.refusal);
        return document.refusal;
    }
    path_ = (folder() / *document.name).string();
    if (layout_.keepsColumns) columns_ = std::move(document.columns);
    if (document.pdf.error) return document.pdf.error;
    if (auto error = PdfWriter::write(*path_, document.pdf.bytes)) return error;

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
