/*
 * Settles which holder of ticket numbers stays: start() looks up its own name and keeps the object
 * only when the lookup returns itself.
 */
#include "shell/allval.h"

#include "platform/Runtime.h"

namespace dd {

void allval::start() {
    LiveObject* first = runtime_.findObject(name());
    if (first == this) {
        runtime_.keepAcrossScreens(*this);
    } else {
        runtime_.destroyObject(*this);
    }
}

void allval::clearAll() {
    lasta2b2.clear();
    lastsorat.clear();
    lastwheel.clear();
    laastHorse.clear();
    lastdice.clear();
    lasttwelveNums.clear();
}

}  // namespace dd
