#pragma once
// The four property filters of the property lists and reports: area (the user's area unless
// it is "ALL"), beat (of the chosen area), property type and activity status,
// in that order, over the output columns `prefix` + AREA_ID, BEAT_ID, TYPE_ID
// and ACTIVITY_STATUS_ID.
#include "TListScreen.h"

QList<ListFilterDef> propertyReportFilters(const QString& prefix);

// The frame every report of properties by the SP_FP_ rows shares: captions of
// its boxes, size, "Close" inset, the list query and grid names, key and order.
ListScreenConfig propertyReportConfig(const QString& formName, const QString& caption);

class TLcComboBox;

// The four property combos of the screens that filter nothing by them or load
// them as the database returns the rows (no order, every area for every user).
struct PlainCombo {
    const char* name;
    const char* box;
    const char* all;
    const char* sql;
};
// Area, type, beat and status, in that order.
const PlainCombo& plainCombo(int index);
// Clears `c`, adds `all` with key 0, then one item per row of `sql` on the shared
// connection, and selects the first.
void loadPlainCombo(TLcComboBox* c, const PlainCombo& def);
