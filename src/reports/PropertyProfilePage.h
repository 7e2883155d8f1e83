#pragma once
// The one page of the property profile: agency header, title, the boxed name,
// information and phone columns, the manager, management company and owner
// blocks, the latest CPTED inspection, the linked names, the calls-for-service
// months against the baselines, as many notes as fit, and the credit footer.
#include "PropertyProfileData.h"

class ReportPage;

void PrintPropertyProfilePage(ReportPage& page, const PropertyProfileData& profile);

// The note text split for its row: the first line wrapped to `firstWidth`
// (beside the date and author), then the rest wrapped to `restWidth`.
QStringList profileNoteLines(const ReportPage& page, const QString& text, double firstWidth, double restWidth);
