/*
 * Lays text lines, table rows and an optional matrix code onto PDF pages through libharu. The
 * add() calls only collect blocks; render() then walks them in order with a Layout, whose cursor
 * moves down the page and opens new pages as needed, and draws the code last, below the final
 * cursor position. All drawing shares one ErrorRecord, filled by libharu's callback and checked by
 * render() between steps, so a failure ends the pass and comes back as text. The finished file is
 * read from libharu's memory stream into a string, which save() hands to write().
 */
#include "platform/PdfWriter.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace dd {
namespace {

// Must agree with toWinAnsi(): the fonts map each byte to a glyph through this encoding, so
// changing only one of the two prints wrong characters.
constexpr const char* kEncoding = "WinAnsiEncoding";
constexpr float kBorderWidth = 0.5f;

// Holds the first error of one document; HPDF_OK in code means nothing has failed so far.
struct ErrorRecord {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// Called by libharu on every error; returning (rather than jumping) makes the failing call
// return its error code, and the document refuses further work after that.
void recordError(HPDF_STATUS code, HPDF_STATUS detail, void* user) {
    auto* record = static_cast<ErrorRecord*>(user);
    // Later errors tend to follow from the first, so only the first is kept to name the cause.
    if (record->code == HPDF_OK) {
        record->code = code;
        record->detail = detail;
    }
}

// Codes outside the switch leave what null, and the text then ends after the detail number. With
// both numbers at their 32-bit maximum the text has 47 characters, so the buffer of 64 holds it.
std::string describe(const ErrorRecord& record) {
    const char* what = nullptr;
    switch (record.code) {
        case HPDF_FAILD_TO_ALLOC_MEM:
            what = "out of memory";
            break;
        case HPDF_FILE_IO_ERROR:
        case HPDF_FILE_OPEN_ERROR:
            what = "file error";
            break;
        case HPDF_TTF_INVALID_FOMAT:
        case HPDF_TTF_MISSING_TABLE:
        case HPDF_TTF_INVALID_CMAP:
        case HPDF_TTF_CANNOT_EMBEDDING_FONT:
        case HPDF_INVALID_FONTDEF_DATA:
        case HPDF_INVALID_FONT:
            what = "bad font";
            break;
        default:
            break;
    }
    char code[64];
    std::snprintf(code, sizeof code, "PDF writer error 0x%04X (detail %u)",
                  static_cast<unsigned>(record.code), static_cast<unsigned>(record.detail));
    return what ? std::string(code) + ": " + what : std::string(code);
}

// UTF-8 to WinAnsi for the Latin-1 range; any other character, and each byte of a broken
// sequence, becomes '?'.
std::string toWinAnsi(std::string_view text) {
    // Bytes go through unsigned char because a signed char would make every byte from 0x80 up
    // negative and break the comparisons below.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (byteAt(i) & 0xC0u) == 0x80u;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The lead byte announces the sequence length. A stray continuation byte (0x80 to 0xBF) or
        // an impossible lead (0xF8 and up) counts as a sequence of one and ends up as '?'.
        const std::size_t length = lead >= 0xF8   ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        // Counts the bytes really present, stopping at the first that is not a continuation. E2 82
        // 41 uses two bytes for a single '?', and the 41 is then read as "A".
        std::size_t used = 1;
        while (used < length && continues(i + used)) ++used;
        if (length == 2 && used == 2) {
            // "é" is C3 A9: (0x03 << 6) | 0x29 = 0xE9, which is also its WinAnsi byte.
            const unsigned code = ((lead & 0x1Fu) << 6) | (byteAt(i + 1) & 0x3Fu);
            // WinAnsi matches Latin-1 only from 0xA0 up; between 0x80 and 0x9F it has other
            // characters, so those codes become '?'. Overlong forms, which decode below 0x80, end
            // here too.
            out.push_back(code >= 0xA0 ? static_cast<char>(code) : '?');
        } else {
            out.push_back('?');
        }
        i += used;
    }
    return out;
}

// Lets the unique_ptr below release the document with its pages and fonts on every return path of
// render().
struct DocumentFree {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using Document = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocumentFree>;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The drawing pass over one document: a cursor going down the page, the fonts loaded so far.
struct Layout {
    // Borrowed, like the references after it: render() owns the document and the error record, and
    // both must outlive the Layout.
    HPDF_Doc doc;
    ErrorRecord& errors;
    const PdfPageSetup& setup;
    const std::filesystem::path& fontFolder;
    HPDF_Page page = nullptr;
    float top = 0.f;  // top of the next line
    // True until a block claims space on the page; makeRoom() uses it to tell a fresh page from a
    // used one.
    bool pageEmpty = true;
    // Index 0 is regular, 1 is bold; a slot stays null until font() first needs it.
    std::array<HPDF_Font, 2> fonts{};

    float textWidth() const { return setup.width - setup.marginLeft - setup.marginRight; }

    void newPage() {
        page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, setup.width);
        HPDF_Page_SetHeight(page, setup.height);
        // PDF coordinates start at the bottom left and grow upwards, so the cursor starts high and
        // shrinks: height 842 with a top margin of 40 gives 802.
        top = setup.height - setup.marginTop;
        pageEmpty = true;
    }

    // A block taller than a whole page still goes on the page it starts.
    void makeRoom(float height) {
        // Without the pageEmpty test, a block taller than the page would leave a blank page behind
        // and still not fit on the next one.
        if (!page || (!pageEmpty && top - height < setup.marginBottom)) newPage();
        pageEmpty = false;
    }

    HPDF_Font font(const PdfFont& wanted) {
        // Only bold picks the slot; the family plays no part. Returning a filled slot keeps a font
        // file from being loaded again for each phrase.
        HPDF_Font& slot = fonts[wanted.bold ? 1 : 0];
        if (slot) return slot;
        const auto file =
            fontFolder / (wanted.bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
        // With an error code is_regular_file does not throw; a missing or unreadable path just
        // gives false and leads to the built-in font.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            // HPDF_TRUE embeds the font in the PDF, so a viewer does not need it installed.
            const char* name = HPDF_LoadTTFontFromFile(doc, file.c_str(), HPDF_TRUE);
            if (name) slot = HPDF_GetFont(doc, name, kEncoding);
            if (!slot) {
                // A font file that will not load is not worth a lost ticket.
                HPDF_ResetError(doc);
                // Has to be cleared together with libharu's own error state, or render() would
                // stop at this record although the fallback font works.
                errors = {};
            }
        }
        // Reached when the file is missing or failed to load. Helvetica is one of the standard PDF
        // fonts and needs no file.
        if (!slot)
            slot = HPDF_GetFont(doc, wanted.bold ? "Helvetica-Bold" : "Helvetica", kEncoding);
        return slot;
    }

    // Falls back to the default size of 12 when there are no phrases or no positive size, so an
    // empty paragraph still takes a line of 18 points.
    static float largestSize(const std::vector<PdfPhrase>& phrases) {
        float size = 0.f;
        for (const auto& phrase : phrases) size = std::max(size, phrase.font.size);
        return size > 0.f ? size : PdfFont{}.size;
    }

    // Puts the baseline a quarter of the font size above the bottom of the line, leaving room for
    // descenders. With size 12 and lineTop 800 the line ends at 782 and the baseline is 785.
    static float baselineBelow(float lineTop, float size) {
        const float leading = PdfWriter::kLineSpacing * size;
        return lineTop - leading + 0.25f * size;
    }

    // Draws what fits before maxWidth and returns the width taken.
    float text(const PdfPhrase& phrase, float x, float baseline, float maxWidth) {
        if (phrase.text.empty() || maxWidth <= 0.f) return 0.f;
        HPDF_Font face = font(phrase.font);
        if (!face) return 0.f;
        // One byte per character from here on, so measuring byte by byte is correct and the cut
        // cannot split a character.
        std::string bytes = toWinAnsi(phrase.text);
        float width = 0.f;
        std::size_t fits = 0;
        for (; fits < bytes.size(); ++fits) {
            const auto* c = reinterpret_cast<const HPDF_BYTE*>(&bytes[fits]);
            // Font widths come in thousandths of the font size: 500 units at size 12 are 6 points.
            const float advance = static_cast<float>(HPDF_Font_TextWidth(face, c, 1).width) *
                                  phrase.font.size / 1000.f;
            // The small allowance keeps float rounding from dropping a last character that fits
            // exactly. With maxWidth 20 and 6 points per character three fit, and the method
            // returns 18.
            if (width + advance > maxWidth + 0.001f) break;
            width += advance;
        }
        bytes.resize(fits);
        // A NUL would end the text early; it prints nothing anyway.
        std::replace(bytes.begin(), bytes.end(), '\0', ' ');
        if (bytes.empty()) return 0.f;
        // Text calls are valid only between BeginText and EndText, and path drawing only outside
        // them, so the pair is closed again before returning.
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, face, phrase.font.size);
        HPDF_Page_SetRGBFill(page, phrase.font.color.red, phrase.font.color.green,
                             phrase.font.color.blue);
        HPDF_Page_TextOut(page, x, baseline, bytes.c_str());
        HPDF_Page_EndText(page);
        return width;
    }

    void paragraph(const PdfParagraph& paragraph) {
        const float size = largestSize(paragraph.phrases);
        makeRoom(PdfWriter::kLineSpacing * size);
        // All phrases share the baseline of the largest font, so mixed sizes line up: sizes 10 and
        // 14 give a line of 21 points with its baseline 17.5 below top.
        const float baseline = baselineBelow(top, size);
        float x = setup.marginLeft;
        const float right = setup.marginLeft + textWidth();
        // Each phrase starts where the previous one ended and may use only the width left up to
        // the right margin.
        for (const auto& phrase : paragraph.phrases) x += text(phrase, x, baseline, right - x);
        top -= PdfWriter::kLineSpacing * size;
    }

    void table(const PdfTable& table) {
        const auto columns = static_cast<std::size_t>(std::max(table.columns, 1));
        const float percent = std::clamp(table.widthPercent, 0.f, 100.f);
        // A text width of 500 at 80 percent with 4 columns gives cells 100 points wide. columns is
        // at least 1, so the division is always defined.
        const float cellWidth = textWidth() * percent / 100.f / static_cast<float>(columns);
        // Integer division drops an incomplete last row: 7 cells in 3 columns make 2 rows.
        const std::size_t rows = table.cells.size() / columns;
        for (std::size_t row = 0; row < rows; ++row) {
            const auto first = table.cells.begin() + static_cast<std::ptrdiff_t>(row * columns);
            const std::vector<PdfPhrase> cells(first, first + static_cast<std::ptrdiff_t>(columns));
            const float size = largestSize(cells);
            const float height = PdfWriter::kLineSpacing * size + 2 * PdfWriter::kCellPadding;
            // Asked for row by row, so a long table continues on the next page but a row is never
            // split. It must precede the baseline, since a new page resets top.
            makeRoom(height);
            const float baseline = baselineBelow(top - PdfWriter::kCellPadding, size);
            for (std::size_t column = 0; column < columns; ++column) {
                const float x = setup.marginLeft + cellWidth * static_cast<float>(column);
                if (table.cellBorder) {
                    // Line width and colour must be set before the rectangle: once a path has
                    // begun, libharu rejects such state changes until it is painted.
                    HPDF_Page_SetLineWidth(page, kBorderWidth);
                    HPDF_Page_SetRGBStroke(page, 0, 0, 0);
                    // A rectangle is given by its lower left corner, hence top - height.
                    HPDF_Page_Rectangle(page, x, top - height, cellWidth, height);
                    HPDF_Page_Stroke(page);
                }
                text(cells[column], x + PdfWriter::kCellPadding, baseline,
                     cellWidth - 2 * PdfWriter::kCellPadding);
            }
            top -= height;
        }
    }

    // One filled rectangle per run of dark modules in a row.
    void matrixCode(const PdfMatrixCode& code) {
        const auto modules = static_cast<std::size_t>(std::max(code.modules, 0));
        // The size check keeps the indexing below within dark; a code whose module count does not
        // match its data is not drawn.
        if (modules == 0 || code.dark.size() != modules * modules || !page) return;
        const float codeTop = top - code.gapAbove;
        // 25 modules of 2 points need 50 points between codeTop and the bottom margin.
        if (codeTop - code.side() < setup.marginBottom) return;
        const float left = setup.marginLeft + code.indent;
        // Set before the first rectangle, because the colour cannot change while a path is open.
        HPDF_Page_SetRGBFill(page, 0, 0, 0);
        bool drawn = false;
        for (std::size_t row = 0; row < modules; ++row) {
            // Lower edge of the row: row 0 lies one module below codeTop.
            const float y = codeTop - static_cast<float>(row + 1) * code.moduleSize;
            for (std::size_t column = 0; column < modules;) {
                if (!code.dark[row * modules + column]) {
                    ++column;
                    continue;
                }
                // The inner loop moves column past the whole run, so dark, dark, light, dark
                // yields one rectangle two modules wide and one of a single module.
                const std::size_t start = column;
                while (column < modules && code.dark[row * modules + column]) ++column;
                HPDF_Page_Rectangle(page, left + static_cast<float>(start) * code.moduleSize, y,
                                    static_cast<float>(column - start) * code.moduleSize,
                                    code.moduleSize);
                drawn = true;
            }
        }
        // A fill with no path is an error in libharu.
        if (drawn) HPDF_Page_Fill(page);
    }
};

}  // namespace

// A4 is 210 by 297 mm, or about 595.28 by 841.89 points, rounded here to whole points.
PdfPageSetup PdfPageSetup::a4Portrait(float left, float right, float top, float bottom) {
    return {595.f, 842.f, left, right, top, bottom};
}

PdfWriter::PdfWriter(PdfPageSetup page, std::filesystem::path fontFolder)
    : page_(page), fontFolder_(std::move(fontFolder)) {}

void PdfWriter::add(PdfBlock block) {
    blocks_.push_back(std::move(block));
}

// Emplaced in place: GCC 12 takes the vector inside a moved temporary variant for
// maybe-uninitialized.
void PdfWriter::add(PdfParagraph paragraph) {
    blocks_.emplace_back(std::in_place_type<PdfParagraph>, std::move(paragraph));
}

void PdfWriter::add(PdfTable table) {
    blocks_.emplace_back(std::in_place_type<PdfTable>, std::move(table));
}

PdfFile PdfWriter::render() const {
    PdfFile file;
    // Declared before doc so that it is destroyed after it; libharu holds its address for the
    // document's whole life.
    ErrorRecord errors;
    Document doc(HPDF_New(recordError, &errors));
    // HPDF_New returns null on failure, so there is no document to carry on with and the message
    // is fixed.
    if (!doc) {
        file.error = "PDF writer error: cannot create a document";
        return file;
    }
    HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);

    Layout layout{doc.get(), errors, page_, fontFolder_};
    // Opening the first page here gives a document without blocks a page too, and gives
    // matrixCode() one to draw on.
    layout.newPage();
    for (const auto& block : blocks_) {
        if (errors.code != HPDF_OK) break;
        if (const auto* paragraph = std::get_if<PdfParagraph>(&block)) {
            layout.paragraph(*paragraph);
        } else {
            layout.table(std::get<PdfTable>(block));
        }
    }
    // Comes after all blocks because its place depends on where the last one left the cursor.
    if (code_ && errors.code == HPDF_OK) layout.matrixCode(*code_);
    if (errors.code == HPDF_OK) HPDF_SaveToStream(doc.get());
    if (errors.code != HPDF_OK) {
        file.error = describe(errors);
        return file;
    }

    // Read exactly the stream's size: reading past its end counts as an error in libharu.
    HPDF_UINT32 left = HPDF_GetStreamSize(doc.get());
    // Rewinds the stream so that reading starts at its first byte.
    HPDF_ResetStream(doc.get());
    file.bytes.resize(left);
    std::size_t filled = 0;
    while (left > 0) {
        // size goes in as the number of bytes wanted and comes back as the number read, so one
        // pass may deliver only part of the file.
        HPDF_UINT32 size = left;
        HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(file.bytes.data() + filled),
                            &size);
        if (errors.code != HPDF_OK) {
            // A failed read drops the part already copied, so a result with an error carries no
            // bytes.
            file.bytes.clear();
            file.error = describe(errors);
            return file;
        }
        // A read that delivers nothing would otherwise repeat forever.
        if (size == 0) break;
        filled += size;
        left -= size;
    }
    file.bytes.resize(filled);
    return file;
}

std::optional<std::string> PdfWriter::write(const std::filesystem::path& path,
                                            std::string_view bytes) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot write " + path.string() + ": " + std::strerror(errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return "cannot write " + path.string() + ": " + std::strerror(errno);
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    // release() comes first so that the unique_ptr does not close the file a second time.
    if (std::fclose(file.release()) != 0) {
        return "cannot write " + path.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> PdfWriter::save(const std::filesystem::path& path) const {
    PdfFile file = render();
    // write() empties an existing file on opening, so returning here leaves the old content in
    // place when the layout fails.
    if (file.error) return file.error;
    return write(path, file.bytes);
}

}  // namespace dd
