#pragma once
// The programmes' pages of the property screen, registered with it by name.

// Registers the "Violations" and "Business" pages and the class picker of the people pages'
// "Select Training"; the application calls it at start-up.
void registerProgrammePages();
