/*
 * A negative status from commandline starts the engine; any other becomes the exit code.
 */
#include "engine/engine.h"

int main(int argc, char** argv) {
    int status = orlek::commandline(argc, argv);
    return status < 0 ? orlek::runengine() : status;
}
