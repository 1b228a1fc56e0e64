/*
 * Turns report records into PDF paragraphs and converts numbers between text and float. Both
 * reports follow one path: header() yields the opening lines, each day appends a rule and its
 * figures while float sums build up, and the totals close the list. Nothing is kept between calls,
 * and an empty range still gives a header and totals of zero. Day figures go through fixedText()
 * with two decimals, totals through plainNumberText().
 */
#include "shell/ReportDocument.h"

#include <charconv>
#include <cmath>

#include "documents/TicketLayout.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberText.h"

namespace dd {
namespace {

PdfParagraph line(const std::string& text) {
    PdfFont font{"Arial", 8.f, true, {}};
    return PdfParagraph{{PdfPhrase{std::string(ReportDocument::kIndent, ' ') + text, font}}};
}

// Takes its own count of spaces and does not go through line(), because the rules start at
// differing columns, from 76 to 85, rather than at kIndent.
PdfParagraph rule(int spaces, int dashes) {
    PdfFont font{"Arial", 8.f, true, {}};
    return PdfParagraph{{PdfPhrase{std::string(static_cast<std::size_t>(spaces), ' ') +
                                       std::string(static_cast<std::size_t>(dashes), '-'),
                                   font}}};
}

std::vector<PdfParagraph> header(const ReportDocument::Header& header, const char* title,
                                 int firstRuleSpaces) {
    return {line("Football Game"),
            rule(firstRuleSpaces, 69),
            line(title),
            rule(84, 69),
            line("From Date :" + header.fromDate),
            line("To Date : " + header.toDate),
            line("Print Date: " + format(header.printed, TicketLayout::kGeneralDateTime)),
            line("Retailer ID: " + header.retailerId)};
}

std::string two(float value) {
    return ReportDocument::fixedText(value, 2);
}

}  // namespace

PdfPageSetup ReportDocument::page() {
    return PdfPageSetup::a4Portrait(10.f, 10.f, 10.f, 0.f);
}

// The parameter is called head because a parameter named header would hide the helper called
// below.
std::vector<PdfParagraph> ReportDocument::cashSummary(const Header& head,
                                                      const std::vector<CashDay>& days) {
    auto lines = header(head, "Cash Summary", 85);
    float sales = 0.f, winning = 0.f, commission = 0.f, counter = 0.f;
    for (const CashDay& day : days) {
        lines.push_back(rule(85, 74));
        lines.push_back(line("Date : " + day.RDATE));
        lines.push_back(line("Sale: " + two(day.Points)));
        lines.push_back(line("Winning: " + two(day.Winning)));
        lines.push_back(line("Net Points: " + two(day.NETAMOUNT)));
        lines.push_back(line("Commision: " + two(day.COMMISSION)));
        sales += day.Points;
        winning += day.Winning;
        commission += day.COMMISSION;
        // Net amounts are added up here, unlike the ledger's net points: days of 100 and 50 give
        // 150 at the counter.
        counter += day.NETAMOUNT;
    }
    lines.push_back(rule(76, 59));
    lines.push_back(line("Total Sale: " + plainNumberText(sales)));
    lines.push_back(line("Total Winning: " + plainNumberText(winning)));
    lines.push_back(line("Total Commision: " + plainNumberText(commission)));
    lines.push_back(line("Total At Counter: " + plainNumberText(counter)));
    return lines;
}

std::vector<PdfParagraph> ReportDocument::summarizedLedger(const Header& head,
                                                           const std::vector<LedgerDay>& days) {
    auto lines = header(head, "Summarized Ledger", 84);
    float purchase = 0.f, winning = 0.f;
    for (const LedgerDay& day : days) {
        lines.push_back(rule(82, 74));
        lines.push_back(line("Date : " + day.rDATE));
        lines.push_back(line("Purchase Points: " + two(day.Purchase)));
        lines.push_back(line("Winning: " + two(day.WINNING)));
        lines.push_back(line("Net Points: " + two(day.NETTOPAY)));
        purchase += day.Purchase;
        winning += day.WINNING;
    }
    // The net points run over the range on the server: the last day's is the total.
    const float net = days.empty() ? 0.f : days.back().NETTOPAY;
    lines.push_back(rule(84, 59));
    lines.push_back(line("Total Purchase Points : " + plainNumberText(purchase)));
    lines.push_back(line("Total Winning : " + plainNumberText(winning)));
    lines.push_back(line("Total Net Points : " + plainNumberText(net)));
    lines.push_back(rule(85, 59));
    return lines;
}

// The loop checks the form and from_chars does the converting: "-12.5" and ".5" pass, while "1-2"
// stops at the second character, "1.2.3" at the second point, and "-" or "." fails for want of a
// digit.
std::optional<float> ReportDocument::parseDecimal(std::string_view text) {
    bool digits = false;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!(c == '-' && i == 0)) {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    float value = 0.f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still exceed a float, so a value out of range comes back empty instead of
    // as infinity.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string ReportDocument::fixedText(float value, int places) {
    if (places == 0) return wholeNumberText(value);
    // The largest float has 39 digits before the point, so with sign and point 64 characters leave
    // room for 23 decimals.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    std::string text(buffer, result.ptr);
    // A small negative rounds to a signed zero, so the sign is dropped when only zeros are left:
    // -0.004 with two places becomes "0.00", while -0.01 keeps its minus.
    return text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos
               ? text.substr(1)
               : text;
}

}  // namespace dd
