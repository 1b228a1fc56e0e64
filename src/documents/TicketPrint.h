#pragma once

#include <string>

namespace dd {

class PrintCommand;

// Sends a written ticket document to the print command: logs the path, "file not found" when
// it has gone and (when asked) "file found"; a command that will not start, or a spooler that
// refuses the job, is logged only. The operator sees nothing of it.
void printTicketFile(PrintCommand& printCommand, const std::string& path, bool logFound);

}  // namespace dd
