// Registers the programmes' pages with the property screen before the tests
// run, as the application does at start-up.
#include "ProgrammePages.h"

namespace {
const bool registered = (registerProgrammePages(), true);
} // namespace
