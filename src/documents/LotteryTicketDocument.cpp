/*
 * Joins the ticket layout, the file writer, the delayed print and the reprint panel behind one
 * object. A saved ticket goes through prepare, which builds its name and blocks, and then write,
 * which stores the file and queues its print. An advance run takes generateTextFile instead, which
 * touches only the preferences and the log. The reprint panel works on the same folder the tickets
 * are written to.
 */
#include "documents/LotteryTicketDocument.h"

#include "documents/TicketPrint.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Preferences.h"

namespace dd {
namespace {

ReprintPanel::Rules lotteryRules() {
    ReprintPanel::Rules rules;
    rules.listing = TicketListing::NewestFirst;
    rules.keptDocuments = 8;
    rules.rowParenSpaces = 16;
    rules.reprintDisablesRow = false;
    rules.reprintMarksRow = false;
    rules.logsViewedPath = true;
    return rules;
}

}  // namespace

// Members initialise in declaration order: services_ takes over the parameter first, so later
// members must read services_ and not the moved-from argument, and panel_ needs file_ for its
// folder. The edition is kept by reference and must outlive this object.
LotteryTicketDocument::LotteryTicketDocument(const LotteryTicketLayout& edition, Services services,
                                             Node& rePrintObj)
    : edition_(edition),
      services_(std::move(services)),
      file_({services_.privateStorage / edition.folder, services_.fontFolder, edition.page,
             edition.codeIndent, services_.ticketCode}),
      prints_(services_.runtime, services_.printCommand, false),
      panel_(lotteryRules(), {services_.runtime, services_.fileOpener, services_.printCommand},
             file_.folder(), rePrintObj) {}

LotteryTicketDocument::Prepared LotteryTicketDocument::prepare(const LotteryTicket& ticket) const {
    const auto name = edition_.fileName(ticket);
    if (!name) {
        return TicketFile::refused("ticket \"" + ticket.tickNum + "\" at \"" + ticket.time +
                                   "\" refused: it names no file of the " + edition_.folder +
                                   " folder");
    }
    return file_.layOut(*name, ticket.tickNum,
                        edition_.document(ticket, services_.clock.localNow()));
}

std::optional<std::string> LotteryTicketDocument::write(Prepared document) {
    if (auto error = file_.write(std::move(document))) return error;
    prints_.print(*path());
    return std::nullopt;
}

void LotteryTicketDocument::PrintFiles() {
    if (!path()) return;
    printTicketFile(services_.printCommand, *path(), false);
}

void LotteryTicketDocument::generateTextFile(const LotteryTicket& ticket) {
    mainT_ = ticket.tickNum;
    Preferences& history = services_.preferences;
    // With slots 0 to 7 full the counter stands at 8: entries 1 to 7 move down to 0 to 6, the
    // oldest is dropped, and the new one goes to slot 7.
    if (tickNumT_ > kHistorySlots - 1) {
        for (int slot = 0; slot < kHistorySlots - 1; ++slot) {
            history.setString(LotteryTicketLayout::historyKey(slot),
                              history.getString(LotteryTicketLayout::historyKey(slot + 1)));
        }
        tickNumT_ = kHistorySlots - 1;
    }
    history.setString(LotteryTicketLayout::historyKey(tickNumT_),
                      LotteryTicketLayout::summary(ticket));
    ++tickNumT_;
    Log::write(edition_.textTicket(ticket, services_.clock.localNow()));
}

void LotteryTicketDocument::reprint() {
    // If the folder cannot be read, the panel still opens, with its rows as they were.
    panel_.reprint();
    panel_.panel().setShown(true);
}

}  // namespace dd
