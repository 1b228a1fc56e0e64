#pragma once

namespace dd {

struct AppContext;

// Registers the two lottery screens, Vorla (2) and Hockey (3), with the context's runtime.
void registerLotteryScreens(AppContext& context);

}  // namespace dd
