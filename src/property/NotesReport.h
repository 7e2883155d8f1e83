#pragma once
// The notes print: the agency header, a boxed banner with the property's name,
// boxed columns per note and the note's body flowing over as many pages as it
// needs, the credit footer. Drawn from the current row of `notes` onward.
#include "ReportShell.h"

#include <QString>

class Dataset;

ReportShell NotesReportShell(Dataset* notes, const QString& propertyName);
