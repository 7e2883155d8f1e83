#pragma once
// The programmes' pages of the property screen, registered with it by name.

// Registers the "Authorizations", "Violations", "Business" and "Transactions" pages and the class picker of the people pages'
// "Select Training"; the application calls it at start-up.
void registerProgrammePages();
