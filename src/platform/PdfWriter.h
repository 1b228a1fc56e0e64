#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dd {

// Red, green and blue from 0 to 1.
struct PdfColor {
    float red = 0.f;
    float green = 0.f;
    float blue = 0.f;
};

struct PdfFont {
    // "Arial" and "" (the writer's default font) are both Liberation Sans; every other family
    // falls back to it as well.
    std::string family;
    float size = 12.f;
    bool bold = false;
    PdfColor color;
};

// A run of text in one font. Text is UTF-8 and is written in WinAnsi: ASCII and Latin-1 pass,
// any other character becomes "?".
struct PdfPhrase {
    std::string text;
    PdfFont font;
};

// One left-aligned line made of phrases placed one after the other. Leading spaces are kept:
// the documents position their text with them.
struct PdfParagraph {
    std::vector<PdfPhrase> phrases;
};

// A grid placed at the left margin, filled row by row with one phrase per cell; its columns
// share widthPercent of the text width equally. A last row left incomplete is not drawn, so a
// caller that wants its last cells shown fills the row out.
struct PdfTable {
    int columns = 1;
    float widthPercent = 100.f;
    bool cellBorder = true;
    std::vector<PdfPhrase> cells;
};

using PdfBlock = std::variant<PdfParagraph, PdfTable>;

// A square two-dimensional code (the modules of a QR code), drawn in black below the last block.
// It takes no line of its own: the text above keeps its place, and when the page has no room
// left below the text the code is left out rather than starting a page of its own.
struct PdfMatrixCode {
    int modules = 0;
    // modules * modules, row by row from the top.
    std::vector<bool> dark;
    float moduleSize = 2.f;
    // From the left margin, and below the last line of text.
    float indent = 0.f;
    float gapAbove = 0.f;

    float side() const { return static_cast<float>(modules) * moduleSize; }
};

// Page size and margins in points (1/72 inch).
struct PdfPageSetup {
    float width = 0.f;
    float height = 0.f;
    float marginLeft = 0.f;
    float marginRight = 0.f;
    float marginTop = 0.f;
    float marginBottom = 0.f;

    static PdfPageSetup a4Portrait(float left, float right, float top, float bottom);
};

// A laid-out document: the bytes of its PDF file, or what went wrong.
struct PdfFile {
    std::string bytes;
    std::optional<std::string> error;
};

// Lays out paragraphs and tables top to bottom over libharu and writes the PDF file; what the
// document says is the caller's. Every line is 1.5 times its largest font size high (cells add
// 2 points of padding above and below); a block that would pass the bottom margin starts a new
// page. Text wider than its line or cell is cut off at the right edge, never wrapped. Liberation
// Sans (regular and bold, from the font folder) is embedded; when its file is missing or will
// not load the built-in Helvetica takes its place, which viewers draw with the same metrics.
// libharu's errors come back from save() as text: each document has its own error handler,
// which only records the first error, so libharu never jumps or aborts.
class PdfWriter {
  public:
    static constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/liberation";
    static constexpr float kLineSpacing = 1.5f;
    static constexpr float kCellPadding = 2.f;

    explicit PdfWriter(PdfPageSetup page, std::filesystem::path fontFolder = kDefaultFontFolder);

    void add(PdfBlock block);
    void add(PdfParagraph paragraph);
    void add(PdfTable table);
    void setCodeBelow(PdfMatrixCode code) { code_ = std::move(code); }
    const std::optional<PdfMatrixCode>& codeBelow() const { return code_; }
    const std::vector<PdfBlock>& blocks() const { return blocks_; }
    const PdfPageSetup& page() const { return page_; }

    // Lays the document out in memory; nothing is written.
    PdfFile render() const;
    // Creates or replaces the file with `bytes`. On failure returns what went wrong; the file
    // may then be left as far as it was written.
    static std::optional<std::string> write(const std::filesystem::path& path,
                                            std::string_view bytes);
    // render() then write(): a document that cannot be laid out leaves no file behind.
    std::optional<std::string> save(const std::filesystem::path& path) const;

  private:
    PdfPageSetup page_;
    std::filesystem::path fontFolder_;
    std::vector<PdfBlock> blocks_;
    std::optional<PdfMatrixCode> code_;
};

}  // namespace dd
