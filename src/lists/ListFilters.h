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
