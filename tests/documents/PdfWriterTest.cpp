/*
 * Writes small PDF files with PdfWriter into a temporary folder and reads them back with the
 * command line tools pdftotext, pdffonts and pdfinfo, so the checks rest on what another program
 * finds in the file. Each test picks a page setup, adds paragraphs or a table in reading order and
 * then calls save, which gives nothing on success and an error text on failure. Positions are in
 * points and are compared with a tolerance of half a point.
 */
#include "platform/PdfWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/TicketCode.h"
#include "support/PdfTools.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using test::pdfLayoutText;
using test::runPdfTool;
using test::TempFolder;

// At 8 points a width given in em is multiplied by 8, which the position checks below rely on.
const PdfFont kBold8{"Arial", 8, true, {}};

PdfParagraph line(std::string text, PdfFont font = kBold8) {
    PdfParagraph paragraph;
    paragraph.phrases.push_back({std::move(text), std::move(font)});
    return paragraph;
}

// Left edge of each word on the first page, by its text.
std::map<std::string, double> wordLefts(const std::filesystem::path& file) {
    // The -bbox option makes pdftotext write one word element with its coordinates per word, and
    // "-" sends the result to standard output.
    const std::string html = runPdfTool("pdftotext -bbox -f 1 -l 1", file, "-");
    const std::string open = "<word xMin=\"";
    std::map<std::string, double> lefts;
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        // Moving past the marker makes the next search start behind this word; otherwise the loop
        // would find the same one for ever.
        at += open.size();
        const double left = std::stod(html.substr(at, html.find('"', at) - at));
        const auto textStart = html.find('>', at) + 1;
        // emplace keeps the first entry, so a word that occurs twice is reported where it came
        // first.
        lefts.emplace(html.substr(textStart, html.find("</word>", textStart) - textStart), left);
    }
    return lefts;
}

// pdffonts rows: the font name without its subset tag and style, and whether it is embedded.
std::map<std::string, std::string> embeddedFonts(const std::filesystem::path& file) {
    std::istringstream rows(runPdfTool("pdffonts", file));
    std::map<std::string, std::string> fonts;
    for (std::string row; std::getline(rows, row);) {
        std::istringstream words(row);
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
        // Skips the heading and rows too short to be indexed from the end below.
        if (columns.size() < 7 || columns[0] == "name") continue;
        std::string name = columns[0];
        // A subset font is listed with a tag before its name, as in "ABCDEF+LiberationSans"; only
        // the part behind the plus is kept.
        if (const auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
        if (const auto comma = name.find(','); comma != std::string::npos) name.erase(comma);
        // name, type (one or two words), encoding, emb, sub, uni, object, ID
        fonts[name] = columns[columns.size() - 5];
    }
    return fonts;
}

TEST(PdfWriter, LeadingSpacesPositionTheText) {
    TempFolder folder;
    PdfWriter writer(PdfPageSetup::a4Portrait(10, 10, 10, 0));
    writer.add(line("First"));
    writer.add(line(std::string(40, ' ') + "Second"));
    const auto file = folder.path() / "spaces.pdf";
    ASSERT_EQ(writer.save(file), std::nullopt);

    const auto lefts = wordLefts(file);
    ASSERT_TRUE(lefts.count("First") && lefts.count("Second"));
    EXPECT_NEAR(lefts.at("First"), 10.0, 0.5);
    // A bold space is 0.278 em, as in Arial.
    EXPECT_NEAR(lefts.at("Second"), 10.0 + 40 * 0.278 * 8, 0.5);
}

TEST(PdfWriter, EmbedsLiberationSansOrFallsBackToHelvetica) {
    TempFolder folder;
    struct Case {
        std::filesystem::path fonts;
        const char* regular;
        const char* bold;
        const char* embedded;
    };
    // The second folder is never created, so there is no font file to load. The writer then names
    // the standard Helvetica fonts, which a PDF may use without embedding them.
    const Case cases[] = {
        {PdfWriter::kDefaultFontFolder, "LiberationSans", "LiberationSans-Bold", "yes"},
        {folder.path() / "no-fonts", "Helvetica", "Helvetica-Bold", "no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fonts.string());
        PdfWriter writer(PdfPageSetup::a4Portrait(10, 10, 10, 0), c.fonts);
        // One paragraph with two fonts, so both font entries are needed and the phrases have to
        // join on one line.
        PdfParagraph mixed;
        mixed.phrases.push_back({"plain ", PdfFont{}});
        mixed.phrases.push_back({"bold", kBold8});
        writer.add(mixed);
        const auto file = folder.path() / "fonts.pdf";
        ASSERT_EQ(writer.save(file), std::nullopt);

        const auto fonts = embeddedFonts(file);
        for (const char* name : {c.regular, c.bold}) {
            ASSERT_TRUE(fonts.count(name)) << name << " missing";
            EXPECT_EQ(fonts.at(name), c.embedded) << name;
        }
        // The only gap is the space inside the first phrase; a change of font must not add a
        // break.
        EXPECT_NE(pdfLayoutText(file).find("plain bold"), std::string::npos);
    }
}

TEST(PdfWriter, SaveIntoMissingFolderIsAnError) {
    TempFolder folder;
    PdfWriter writer(PdfPageSetup::a4Portrait(10, 10, 10, 0));
    writer.add(line("text"));
    const auto file = folder.path() / "missing" / "ticket.pdf";
    // save does not create missing parent folders. It reports the failure through its return
    // value, with both the path and the system's reason in the text.
    const auto error = writer.save(file);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
    EXPECT_NE(error->find("No such file"), std::string::npos) << *error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PdfWriter, SaveReplacesAnExistingFileWhole) {
    TempFolder folder;
    const auto file = folder.path() / "ticket.pdf";
    { std::ofstream(file) << std::string(2'000'000, 'x'); }
    // The block above has closed its stream, so the two million bytes are on disk before save
    // runs. Without font files nothing is embedded, which keeps the new PDF small.
    PdfWriter writer(PdfPageSetup::a4Portrait(10, 10, 10, 0), folder.path() / "no-fonts");
    writer.add(line("new"));
    ASSERT_EQ(writer.save(file), std::nullopt);
    // Bytes left over from the old file would keep the size near two million.
    EXPECT_LT(std::filesystem::file_size(file), 10'000u);
    EXPECT_NE(pdfLayoutText(file).find("new"), std::string::npos);
}

TEST(PdfWriter, TextPastTheRightMarginIsCutOff) {
    TempFolder folder;
    // The text width is 200 - 10 - 10 = 180 points. A bold W is 0.944 em, about 7.55 points, so 60
    // of them need about 453 and the word behind them lies far outside.
    PdfWriter writer({200, 200, 10, 10, 10, 10});
    writer.add(line(std::string(60, 'W') + "TAIL"));
    const auto file = folder.path() / "wide.pdf";
    ASSERT_EQ(writer.save(file), std::nullopt);
    const std::string text = pdfLayoutText(file);
    EXPECT_NE(text.find("WWWW"), std::string::npos);
    // The rest of the line is dropped and not wrapped, since a wrapped line would still show this
    // word.
    EXPECT_EQ(text.find("TAIL"), std::string::npos);
}

TEST(PdfWriter, TableDrawsFullRowsOnly) {
    TempFolder folder;
    PdfWriter writer({210, 800, 1, 1, 1, 1});
    PdfTable table{3, 65, false, {}};
    // Five cells in three columns make one full row and two cells over.
    for (const char* cell : {"c1", "c2", "c3", "c4", "c5"}) table.cells.push_back({cell, kBold8});
    writer.add(line("above"));
    writer.add(table);
    writer.add(line("below"));
    const auto file = folder.path() / "table.pdf";
    ASSERT_EQ(writer.save(file), std::nullopt);

    const auto lefts = wordLefts(file);
    for (const char* shown : {"above", "c1", "c2", "c3", "below"}) {
        EXPECT_TRUE(lefts.count(shown)) << shown;
    }
    // An unfinished row is left out without an error, so whoever builds a table has to fill its
    // last row with blank cells.
    EXPECT_FALSE(lefts.count("c4") || lefts.count("c5"));
    // Equal columns over 65 % of the 208-point text width.
    const double column = 208 * 0.65 / 3;
    // 208 * 0.65 / 3 is about 45.07 points, so the third column starts about 90.13 points after
    // the first.
    EXPECT_NEAR(lefts.at("c2") - lefts.at("c1"), column, 0.5);
    EXPECT_NEAR(lefts.at("c3") - lefts.at("c1"), 2 * column, 0.5);
}

TEST(PdfWriter, LinesPastTheBottomMarginStartANewPage) {
    TempFolder folder;
    // 180 points of text height hold ten 12-point lines of 18 points.
    PdfWriter writer({200, 200, 10, 10, 10, 10});
    // 25 lines fill pages of 10, 10 and 5, so the third page begins with line20.
    for (int i = 0; i < 25; ++i) writer.add(line("line" + std::to_string(i), PdfFont{}));
    const auto file = folder.path() / "pages.pdf";
    ASSERT_EQ(writer.save(file), std::nullopt);
    // The run of spaces is the column padding that pdfinfo puts behind its labels.
    EXPECT_NE(runPdfTool("pdfinfo", file).find("Pages:           3"), std::string::npos);
    const std::string lastPage = runPdfTool("pdftotext -f 3 -l 3", file, "-");
    EXPECT_NE(lastPage.find("line20"), std::string::npos);
    EXPECT_EQ(lastPage.find("line19"), std::string::npos);
}

// Three 8-point lines take 36 points below the 1-point margin; the code needs 8 more points of
// quiet zone and 42 of its own, so 88 points of page hold it and 87 do not.
TEST(PdfWriter, CodeGoesBelowTheTextOnlyWhereThePageHasRoom) {
    struct Case {
        float pageHeight;
        const char* scanned;
    };
    // 120 points leave ample room and 87 are one point short. At 40 the text itself still fits, as
    // it ends at 1 + 36 = 37, but nothing can go below it.
    const Case cases[] = {{120, "4711\n"}, {87, ""}, {40, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        TempFolder folder;
        PdfWriter writer({210, c.pageHeight, 1, 1, 1, 1});
        for (const char* text : {"first", "second", "third"}) writer.add(line(text));
        // Has to come after the paragraphs, because the place of the code depends on how far down
        // the text reaches.
        TicketCode::place(writer, "4711", TicketCode::kQuietZone);
        const auto file = folder.path() / "code.pdf";
        ASSERT_EQ(writer.save(file), std::nullopt);
        // A code that finds no room is left out; it must not open a second page.
        EXPECT_NE(runPdfTool("pdfinfo", file).find("Pages:           1"), std::string::npos);
        EXPECT_EQ(test::scannedCodes(file), c.scanned);
    }
}

TEST(PdfWriter, TextIsWrittenInWinAnsi) {
    TempFolder folder;
    PdfWriter writer(PdfPageSetup::a4Portrait(10, 10, 10, 0));
    // A euro sign (outside Latin-1), a stray byte, a cut-off sequence.
    writer.add(line("Caf\xC3\xA9 \xE2\x82\xAC \xFF \xC3 end"));
    const auto file = folder.path() / "latin.pdf";
    ASSERT_EQ(writer.save(file), std::nullopt);
    // The accented letter has a code in this encoding and survives. The euro sign's three bytes
    // become one question mark, and the stray byte and the cut-off sequence one each, without
    // swallowing the space that follows.
    EXPECT_NE(pdfLayoutText(file).find("Caf\xC3\xA9 ? ? ? end"), std::string::npos)
        << pdfLayoutText(file);
}

}  // namespace
}  // namespace dd
