/*
 * Logs a marker at start and asks the runtime to keep the object.
 */
#include "shell/dontDestroy.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace dd {

void dontDestroy::start() {
    Log::write("notDestroy");
    runtime_.keepAcrossScreens(*this);
}

}  // namespace dd
