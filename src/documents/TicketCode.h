#pragma once

#include <optional>
#include <string_view>

#include "platform/PdfWriter.h"

namespace dd {

class Settings;

// The scannable code printed under a ticket's text: a QR code of the bare ticket number, so
// that a barcode scanner at the counter types exactly what the inquiry panel asks for. Drawn
// below the last line, it moves no line of the document.
struct TicketCode {
    // Points per module: a version-1 code is then 42 points (15 mm) wide, well within what a
    // counter scanner reads off a receipt.
    static constexpr float kModuleSize = 2.f;
    // The code's own quiet zone: four modules clear of the text above and of the page's edge.
    static constexpr float kQuietZone = 4 * kModuleSize;
    static constexpr const char* kSetting = "documents.ticketCode";

    // On unless the setting reads "off", "false" or "0".
    static bool enabled(const Settings& settings);
    // The code of ticketNumber placed indent points in from the left margin; nullopt for an
    // empty number or one the encoder refuses.
    static std::optional<PdfMatrixCode> of(std::string_view ticketNumber, float indent);
    // Puts the code of ticketNumber under the writer's text; a number with no code gets none.
    static void place(PdfWriter& writer, std::string_view ticketNumber, float indent);
};

}  // namespace dd
