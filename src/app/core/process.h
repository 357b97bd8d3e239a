#pragma once

#include <string>
#include <vector>

namespace velloc {

// Starts a program. commandLine holds the program's arguments as one text (blanks separate them; double
// quotes group); when program is empty, the first of them names the program (looked up on the PATH). With
// wait set, waits without limit and returns the program's exit code (-1 when it was killed by a signal);
// without, returns 0 at once and the process is reaped in the background. A program that cannot be started
// gives -1, and with report set ShowLastError("CreateProcess") is shown. hidden has no meaning here (programs
// get no console window of ours either way).
int RunProcess(const std::u16string& program, const std::u16string& commandLine, bool hidden, bool wait,
               bool report);

// The text of the error box for a failed system call: "%s\n\rError code: 0x%x\n\r%s" from the call's name,
// the error number and its description.
std::u16string FormatLastError(const std::u16string& name, int error);
// Shows FormatLastError(name, errno) with the stop icon and an OK button; must be called on the thread
// whose call failed, before anything else touches errno. Returns the answer (always OK).
int ShowLastError(const std::u16string& name);

// Asks the desktop to open an address (a web page or a local file) in the user's browser. True when the
// request was handed over.
bool OpenInBrowser(const std::u16string& address);

// Splits a command line into arguments: blanks and tabs separate, double quotes group, a backslash before
// a double quote escapes it.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace velloc
