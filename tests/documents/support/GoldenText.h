/*
 * Turns a ticket document into readable plain text and compares it with a stored file. The
 * describe overloads write one line for a paragraph and a small grid for a table, passing the
 * texts through encode, and expectGolden does the comparison or rewrites the file first.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "documents/TicketLayout.h"
#include "platform/PdfWriter.h"

namespace dd::test {

// Runs of two or more spaces as {n}, so the golden files show counts and keep no trailing
// spaces; single spaces stay as they are.
inline std::string encode(const std::string& text) {
    // For example, A, nine spaces and 5 become A{9}5. Each turn consumes at least one character,
    // so the loop ends.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 0;
        while (i + run < text.size() && text[i + run] == ' ') ++run;
        if (run >= 2) {
            out += "{" + std::to_string(run) + "}";
            i += run;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

inline std::string describe(const PdfPhrase& phrase) {
    const PdfFont& font = phrase.font;
    std::ostringstream out;
    // An unnamed font of size 12 in bold reads default12b.
    out << (font.family.empty() ? "default" : font.family) << font.size << (font.bold ? "b" : "")
        << " \"" << encode(phrase.text) << "\"";
    return out.str();
}

inline std::string describe(const TicketText& text) {
    std::ostringstream out;
    for (const auto& block : text.blocks) {
        if (const auto* paragraph = std::get_if<PdfParagraph>(&block)) {
            for (std::size_t i = 0; i < paragraph->phrases.size(); ++i) {
                out << (i ? " + " : "") << describe(paragraph->phrases[i]);
            }
            out << "\n";
            continue;
        }
        const auto& table = std::get<PdfTable>(block);
        out << "table " << table.columns << " columns, " << table.widthPercent << "%, "
            << (table.cellBorder ? "borders" : "no borders") << "\n";
        for (std::size_t i = 0; i < table.cells.size(); ++i) {
            // The column count must not be zero once the table has cells. With 3 columns, cells 0,
            // 3 and 6 start rows.
            const bool rowStart = i % static_cast<std::size_t>(table.columns) == 0;
            out << (rowStart ? (i ? "\n  " : "  ") : " | ") << describe(table.cells[i]);
        }
        out << "\n";
    }
    out << "columns: \"" << encode(text.columns) << "\"\n";
    return out.str();
}

// Compares with tests/documents/golden/<name>; DRAWDESK_UPDATE_GOLDEN=1 rewrites the file.
inline void expectGolden(const std::string& name, const std::string& actual) {
    const std::string file = std::string(DRAWDESK_DOCUMENTS_GOLDEN_DIR) + "/" + name;
    // Just the presence of the variable counts, so a value of 0 rewrites too. The temporary stream
    // closes at the end of this statement, so the read below sees the whole file.
    if (std::getenv("DRAWDESK_UPDATE_GOLDEN")) std::ofstream(file) << actual;
    std::ifstream in(file);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(in) << "missing golden file " << file;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "golden file " << file;
}

}  // namespace dd::test
