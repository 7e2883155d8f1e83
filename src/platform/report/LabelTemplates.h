#pragma once
// Sheet layouts of ready-cut label stock, read from the label-sheet templates
// that Debian's glabels-data installs (one XML file per maker or family, each
// template a brand and part number with its paper, label size and grid).
//
// A stock is named "<Brand> <part>", as "Avery 5160". Parts sold as two
// layouts on one sheet carry a sub-name ("Avery 5199 FACE"); those are found
// only through a small table of ours, never by guessing. A template that names
// another as its equivalent has that one's layout; an equivalent of a
// registered preset has the registered one, so "Avery 8160" prints exactly
// like "Avery 5160".
//
// Only letter and A4 sheets, and only the first label shape and grid of a
// template, are used.
#include "ReportShell.h"

#include <QString>
#include <QStringList>

namespace LabelTemplates {
// "/usr/share/libglabels-3.0/templates".
QString defaultFolder();
// The folder read at first use; setting it drops what was read.
QString folder();
void setFolder(const QString& folder);

// The layout of a stock; false when no template gives one.
bool find(const QString& stock, LabelGeometry& out);

// How many templates were read (0 when the folder is missing).
int templateCount();
}  // namespace LabelTemplates
