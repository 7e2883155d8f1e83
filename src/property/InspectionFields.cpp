/*
 * Builds the editing form of one inspection into a caller's grid: a title edit, an inspector
 * lookup that stores the user id and shows the user name, then five date edits placed two per row.
 * Every control is bound to a column of `inspections`. The caller passes the first free row and
 * continues from the row this returns.
 */
#include "InspectionFields.h"

#include "Dataset.h"
#include "DbControls.h"
#include "PageKit.h"

#include <QGridLayout>

namespace cpted {

int addInspectionFields(QWidget* parent, QGridLayout* g, int row, Dataset* inspections, Dataset* users)
{
    auto* title = new DbLineEdit(parent);
    title->setObjectName(QStringLiteral("edCptedTitle"));
    title->bind(inspections, QStringLiteral("TITLE"));
    g->addWidget(pagekit::label(parent, QStringLiteral("CPTED Inspection Title")), row, 0);
    g->addWidget(title, row, 1, 1, 3);
    ++row;

    auto* by = new DbLookupCombo(parent);
    by->setObjectName(QStringLiteral("lucInspectionBy"));
    by->bind(inspections, QStringLiteral("INSPEC_BY_ID"), users, QStringLiteral("DB_USER_ID"),
             QStringLiteral("DB_USER_NAME"));
    g->addWidget(pagekit::label(parent, QStringLiteral("Inspection By")), row, 0);
    g->addWidget(by, row, 1);
    ++row;

    // One entry per date control; the order of `dates` sets where each lands in the grid.
    struct DateField {
        const char* name;
        const char* column;
        const char* caption;
    };
    static const DateField dates[] = {
        {"edCptedStartDate", "START_DATE", "Ph.2 CPTED Start"},
        {"edCptedCkBackDate", "CK_BACK_DATE", "Ph.2 CPTED Check Back"},
        {"edCptedFinishDate", "FINISH_DATE", "Ph.2 CPTED Finish"},
        {"edCptedMeetingDate", "MEETING_DATE", "Ph.3 Meeting"},
        {"edCptedRenewalDate", "RENEWAL_DATE", "Next Renewal Date"},
    };
    int i = 0;
    for (const DateField& f : dates) {
        auto* d = new DbDateEdit(parent);
        d->setObjectName(QLatin1String(f.name));
        d->bind(inspections, QLatin1String(f.column));
        // Two label-and-field pairs per row: i=0 goes to (row, column 0), i=1 to (row, column 2),
        // i=4 to (row+2, column 0).
        const int r = row + i / 2, c = (i % 2) * 2;
        g->addWidget(pagekit::label(parent, QLatin1String(f.caption)), r, c);
        g->addWidget(d, r, c + 1);
        ++i;
    }
    // Rounds up so that a half-filled last row counts: five dates give (5+1)/2 = 3 rows.
    return row + (i + 1) / 2;
}

} // namespace cpted
