#pragma once

#include <string>

#include "platform/LiveObject.h"

namespace dd {

class Runtime;

// The holder of each game's last saved ticket number. The first holder survives screen changes;
// a holder that starts while another exists destroys itself, so the carried-over values stay.
class allval : public LiveObject {
  public:
    explicit allval(Runtime& runtime) : LiveObject("allVal"), runtime_(runtime) {}

    void start() override;

    std::string lasta2b2;
    std::string lastsorat;
    std::string lastwheel;
    std::string laastHorse;
    std::string lastdice;
    std::string lasttwelveNums;

    void clearAll();

  private:
    Runtime& runtime_;
};

}  // namespace dd
