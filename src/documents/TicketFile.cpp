/*
 * Renders a ticket document to bytes in layOut() and puts them on disk in write(). The Prepared
 * value carries everything between the two steps, so one that is dropped leaves neither a file nor
 * a changed path.
 */
#include "documents/TicketFile.h"

#include "documents/TicketCode.h"
#include "platform/Log.h"

namespace dd {

TicketFile::Prepared TicketFile::refused(std::string why) {
    Prepared document;
    document.refusal = std::move(why);
    return document;
}

TicketFile::Prepared TicketFile::layOut(std::string name, std::string_view ticketNumber,
                                        TicketText text) const {
    Prepared document;
    document.name = std::move(name);
    document.columns = std::move(text.columns);
    PdfWriter writer(setup_.page, setup_.fontFolder);
    for (auto& block : text.blocks) writer.add(std::move(block));
    if (setup_.ticketCode) TicketCode::place(writer, ticketNumber, setup_.codeIndent);
    document.pdf = writer.render();
    return document;
}

std::optional<std::string> TicketFile::write(Prepared document) {
    // A missing name marks a refusal; path_ is cleared so that later steps cannot act on the
    // previous ticket's file.
    if (!document.name) {
        path_.reset();
        Log::write("Error" + document.refusal);
        return document.refusal;
    }
    // The path and the bet text are taken over before the render error is checked, so they belong
    // to this document even when an error is returned.
    path_ = (setup_.folder / *document.name).string();
    if (setup_.keepsColumns) columns_ = std::move(document.columns);
    if (document.pdf.error) return document.pdf.error;
    return PdfWriter::write(*path_, document.pdf.bytes);
}

}  // namespace dd
