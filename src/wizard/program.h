#pragma once

namespace stampora {

// The wizard program from start to end: the progress window first (the main window), then the
// wizard it owns, which is shown modally; any number of runs; exit code 0. The paths named on
// the command line go into the wizard's list as a drop of them would.
int RunProgram(int argc, char* argv[]);

}  // namespace stampora
