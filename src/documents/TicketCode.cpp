#include "documents/TicketCode.h"

#include <qrencode.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/Settings.h"

namespace dd {
namespace {

struct CodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

bool TicketCode::enabled(const Settings& settings) {
    const std::string value = settings.get(kSetting, "on");
    return value != "off" && value != "false" && value != "0";
}

std::optional<PdfMatrixCode> TicketCode::of(std::string_view ticketNumber, float indent) {
    if (ticketNumber.empty()) return std::nullopt;
    const std::string text(ticketNumber);
    // Byte mode keeps whatever the server issued as it stands; level M survives a smudge.
    std::unique_ptr<QRcode, CodeFree> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) return std::nullopt;
    PdfMatrixCode matrix;
    matrix.modules = code->width;
    const auto cells =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.reserve(cells);
    // libqrencode marks a dark module in the lowest bit of each byte.
    for (std::size_t i = 0; i < cells; ++i) matrix.dark.push_back((code->data[i] & 1u) != 0);
    matrix.moduleSize = kModuleSize;
    matrix.indent = indent;
    matrix.gapAbove = kQuietZone;
    return matrix;
}

void TicketCode::place(PdfWriter& writer, std::string_view ticketNumber, float indent) {
    if (auto code = of(ticketNumber, indent)) writer.setCodeBelow(std::move(*code));
}

}  // namespace dd
