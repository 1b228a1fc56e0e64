#pragma once

namespace dd {

struct AppContext;

// Registers the chip-board game screens with the context's runtime.
void registerChipboardScreens(AppContext& context);

}  // namespace dd
