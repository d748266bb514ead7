// Opening a saved document in the desktop's PDF viewer.
#pragma once

#include <string>

// Runs xdg-open with the path as its one argument (a relative one from "./",
// so that no name can pass for an option or an address), found on PATH and
// started directly, never through a shell, and waits for it to hand the file over.
// Returns false when it could not be started or reported a failure.
// On Windows the program associated with PDF files is started through the
// shell's ShellExecuteW with the absolute path.
bool openwithviewer(const std::string& path);

// What to check when the viewer could not be started, for the message.
extern const char* const viewerhint;
