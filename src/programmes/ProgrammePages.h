#pragma once
// The programmes' pages of the property screen, registered with it by name.

// Registers the "Violations" page; the application calls it at start-up.
void registerProgrammePages();
