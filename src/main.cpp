#include "engine/engine.h"

int main() { return orlek::runengine(); }
