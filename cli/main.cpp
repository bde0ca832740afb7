/*
 * Hands the process arguments to CliProcessMain and returns its result as the exit status.
 */
#include "CliCommand.h"

int main(int argc, char* argv[]) {
    return CliProcessMain(argc, argv);
}
