/*
 * Sets the tickets found as documents on this terminal against those the back office reports and
 * marks where they disagree. terminalTickets() walks the game folders, keeps the files written
 * within the day range and lets fromFileName() turn each name into a ticket; the file contents are
 * not read. compare() then joins that list with the office list by ticket number alone and touches
 * no files. No state is kept between calls.
 */
#include "shell/ShiftCheck.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "documents/TicketLayout.h"
#include "platform/NumberText.h"
#include "shell/ReportDocument.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// The document folders and the back office's name of their game.
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"card", "card16"}, {"horse", "horse"},   {"football", "football"},
    {"vorla", "vorla"}, {"hockey", "hockey"},
};

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

// "2026-12-23 14:05:00" as "14:05"; other text as it is.
std::string clockOf(const std::string& dateTime) {
    return dateTime.size() >= 16 ? dateTime.substr(11, 5) : dateTime;
}

}  // namespace

// The name is cut at its first three opening brackets: "T7(14_05(20.5(x" gives number T7, draw
// time 14:05 and stake 20.5. Fewer brackets, an empty number or a stake that is not a plain
// decimal yields nothing.
std::optional<ShiftCheck::TerminalTicket> ShiftCheck::fromFileName(const std::string& game,
                                                                   const std::string& fileName) {
    const auto first = fileName.find('(');
    const auto second = first == std::string::npos ? first : fileName.find('(', first + 1);
    const auto third = second == std::string::npos ? second : fileName.find('(', second + 1);
    if (third == std::string::npos || first == 0) return std::nullopt;
    const auto stake =
        ReportDocument::parseDecimal(fileName.substr(second + 1, third - second - 1));
    if (!stake) return std::nullopt;
    TerminalTicket ticket;
    ticket.number = fileName.substr(0, first);
    ticket.game = game;
    ticket.drawTime = fileName.substr(first + 1, second - first - 1);
    std::replace(ticket.drawTime.begin(), ticket.drawTime.end(), '_', ':');
    ticket.stake = *stake;
    ticket.deleted = fileName.ends_with(TicketLayout::kDeletedEnding);
    return ticket;
}

std::vector<ShiftCheck::TerminalTicket> ShiftCheck::terminalTickets(
    const fs::path& privateStorage, const DateTime& from, const DateTime& to,
    std::chrono::seconds utcOffset) {
    std::vector<TerminalTicket> tickets;
    // Packs a date into one integer, so 23 December 2026 becomes 20261223 and days compare in
    // calendar order without their time of day.
    const auto dayOf = [](const DateTime& at) { return at.year * 10000 + at.month * 100 + at.day; };
    for (const auto& [folder, game] : kFolders) {
        std::error_code ec;
        std::vector<std::pair<fs::file_time_type, fs::path>> files;
        // With an error code, a folder that does not exist gives an empty walk instead of an
        // exception, so a game without documents adds nothing.
        for (const auto& entry : fs::directory_iterator(privateStorage / folder, ec)) {
            if (entry.is_regular_file(ec))
                files.emplace_back(entry.last_write_time(ec), entry.path());
        }
        // Oldest first; the path settles equal write times, which keeps the row order the same
        // between runs.
        std::sort(files.begin(), files.end());
        for (const auto& [written, path] : files) {
            const auto instant = std::chrono::file_clock::to_sys(written);
            const int day = dayOf(DateTime::fromTimePoint(
                std::chrono::time_point_cast<std::chrono::system_clock::duration>(instant),
                utcOffset));
            if (day < dayOf(from) || day > dayOf(to)) continue;
            if (auto ticket = fromFileName(game, path.filename().string())) {
                tickets.push_back(std::move(*ticket));
            }
        }
    }
    return tickets;
}

ShiftCheck::Result ShiftCheck::compare(const std::vector<TerminalTicket>& terminal,
                                       const std::vector<shiftTicketclass>& office) {
    Result result;
    std::map<std::string, const shiftTicketclass*> held;
    for (const auto& ticket : office) {
        // A number listed twice is matched by its later entry, though each undeleted entry counts
        // in the total.
        held[ticket.number] = &ticket;
        if (!ticket.deleted) result.officeTotal += ticket.stake;
    }
    std::map<std::string, bool> seen;
    const auto officeSide = [](Row& row, const shiftTicketclass& ticket) {
        row.officeStake = plainNumberText(ticket.stake);
        row.win = plainNumberText(ticket.win);
        row.paid = yesNo(ticket.paid);
    };
    for (const auto& ticket : terminal) {
        seen[ticket.number] = true;
        if (!ticket.deleted) result.terminalTotal += ticket.stake;
        Row row{ticket.number,
                ticket.game,
                ticket.drawTime,
                plainNumberText(ticket.stake),
                "-",
                "-",
                "-",
                yesNo(ticket.deleted),
                {}};
        const auto found = held.find(ticket.number);
        if (found == held.end()) {
            row.mark = "only on this terminal";
        } else {
            const shiftTicketclass& other = *found->second;
            officeSide(row, other);
            // The stake is checked first and exactly, so a ticket that differs in both stake and
            // deleted state shows only the stake: 20 against 25 is one difference.
            if (other.stake != ticket.stake) {
                row.mark = "stake differs";
            } else if (other.deleted != ticket.deleted) {
                row.mark = "deleted differs: back office " + yesNo(other.deleted);
            }
        }
        result.rows.push_back(std::move(row));
    }
    for (const auto& ticket : office) {
        if (seen.count(ticket.number)) continue;
        // The values follow the order of Row's fields; the three empty ones before the deleted
        // state are filled by officeSide() below.
        Row row{ticket.number,
                ticket.game,
                clockOf(ticket.drawCloses),
                "-",
                {},
                {},
                {},
                yesNo(ticket.deleted),
                "only at the back office"};
        officeSide(row, ticket);
        result.rows.push_back(std::move(row));
    }
    for (const auto& row : result.rows) result.differences += row.mark.empty() ? 0 : 1;
    return result;
}

}  // namespace dd
