/*
 * Holds the three installed screen views in file-local pointers; each getter returns whatever its
 * setter last stored, which is null until a view is set.
 */
#include "ProgrammeViews.h"

namespace {
CptedListsView* g_lists = nullptr;
ContactView* g_contact = nullptr;
TrainingView* g_training = nullptr;
} // namespace

CptedListsView* cptedListsView() { return g_lists; }
void setCptedListsView(CptedListsView* view) { g_lists = view; }
ContactView* contactView() { return g_contact; }
void setContactView(ContactView* view) { g_contact = view; }
TrainingView* trainingView() { return g_training; }
void setTrainingView(TrainingView* view) { g_training = view; }
