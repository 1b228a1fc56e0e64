#pragma once

#include "backoffice/core/Clock.h"

namespace dd::backoffice {

// The operating system's wall clock; leaves time zones and formatting to its readers.
class SystemClock final : public Clock {
  public:
    TimePoint now() const override;
};

}  // namespace dd::backoffice
