// The program: the application frame with the main window, started and run until the shell closes.
#include "program/program.h"

int main(int argc, char** argv) { return vdm::program::runProgram(argc, argv); }
