#pragma once

#include <string>

namespace dd {

class PrintCommand;

// Sends a written ticket document to the print command: logs the path, "file not found" when
// it has gone and (when asked) "file found". A command that will not start, or a spooler that
// refuses the job, is logged by the print command and shown on the game screens' printer line;
// the sale and the document's name stay as they are.
void printTicketFile(PrintCommand& printCommand, const std::string& path, bool logFound);

}  // namespace dd
