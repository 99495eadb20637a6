// The program as main() runs it: the application frame and the main window joined, so that a
// test can start exactly what the user starts. Owns the main window's port into the shell;
// knows the frame and the main window only through their own interfaces.
#pragma once

namespace vdm::program {

// Registers the main window with the application frame: the shell creates it at start-up with
// the shell's look and reaches it through its port afterwards. Call before the start.
void wireProgram();

// The whole run of the program: the application object, the wiring and the start with its
// event loop. The exit code of the application frame.
int runProgram(int& argc, char** argv);

}  // namespace vdm::program
