/*
 * Starts the shared test executable, which runs the program named first.
 */
#include "QtTestRegistry.h"

int main(int argc, char** argv) { return QtTestRegistry::Run(argc, argv); }
