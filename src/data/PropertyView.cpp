/*
 * Stores the installed property view; propertyView() returns the pointer last passed to
 * setPropertyView().
 */
#include "PropertyView.h"

namespace {
PropertyView* g_view = nullptr;
}

PropertyView* propertyView() { return g_view; }

void setPropertyView(PropertyView* view) { g_view = view; }
