/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "wizard/program.h"

int main(int argc, char* argv[]) {
    return stampora::RunProgram(argc, argv);
}
