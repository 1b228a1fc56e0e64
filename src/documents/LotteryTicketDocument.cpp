#include "documents/LotteryTicketDocument.h"

#include "documents/TicketCode.h"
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

LotteryTicketDocument::LotteryTicketDocument(const LotteryTicketLayout& edition, Services services,
                                             Node& rePrintObj)
    : edition_(edition),
      services_(std::move(services)),
      panel_(lotteryRules(), {services_.runtime, services_.fileOpener, services_.printCommand},
             services_.privateStorage / edition.folder, rePrintObj) {}

std::optional<std::string> LotteryTicketDocument::GenerateFile(const LotteryTicket& ticket) {
    const auto name = edition_.fileName(ticket);
    if (!name) {
        path_.reset();
        const std::string error = "ticket \"" + ticket.tickNum + "\" at \"" + ticket.time +
                                  "\" refused: it names no file of the " + edition_.folder +
                                  " folder";
        Log::write("Error" + error);
        return error;
    }
    path_ = (folder() / *name).string();

    TicketText text = edition_.document(ticket, services_.clock.localNow());
    columns_ = std::move(text.columns);
    PdfWriter writer(edition_.page, services_.fontFolder);
    for (auto& block : text.blocks) writer.add(std::move(block));
    if (services_.ticketCode) TicketCode::place(writer, ticket.tickNum, edition_.codeIndent);
    if (auto error = writer.save(*path_)) return error;

    PrintFiles();
    return std::nullopt;
}

void LotteryTicketDocument::PrintFiles() {
    if (!path_) return;
    printTicketFile(services_.printCommand, *path_, false);
}

void LotteryTicketDocument::generateTextFile(const LotteryTicket& ticket) {
    mainT_ = ticket.tickNum;
    Preferences& history = services_.preferences;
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
    panel_.reprint();
    panel_.panel().setShown(true);
}

}  // namespace dd
