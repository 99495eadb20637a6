// The sanitizers' defaults for every fuzz target: a report of undefined behaviour ends the run as
// a crash, with its stack, like any other fault. The libraries are built with recoverable checks,
// which would print the report and go on, so that the target would pass.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
