// Shared set-up for the unit tests: small tables and the one-time
// initialisations that start-up performs.
#pragma once

namespace orlek {
void testsetup();
}
