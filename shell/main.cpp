// The program's entry point.
#include "Startup.h"

int main(int argc, char* argv[]) { return startup::RunProgram(argc, argv); }
