#pragma once

// When the X server goes away under a running tool, Qt 6.4 to 6.11 writes the English
// warning "The X11 connection broke ..." and ends the process with exit code 1. A lost
// display is the end of the session, as a log-off is: once this is called, that warning
// writes `line` (and a line break) on stderr instead, and the process ends at once with exit
// code 0. Every other message goes on to the handler that was installed before.
void EndQuietlyWhenDisplayIsLost(const char* line);
