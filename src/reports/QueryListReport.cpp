/*
 * Sets up a landscape report over one dataset: the before-report hook opens the dataset when it is
 * closed, and run() executes the setup and pages and then closes it.
 */
#include "QueryListReport.h"

#include "Dataset.h"

#include <QWidget>

QueryListReport::QueryListReport(QObject* owner, const QString& name, const QString& title, Dataset* rows)
    : QObject(owner), rows_(rows)
{
    setObjectName(name);
    ReportSystem1.setupCaption = QStringLiteral("Report Setup");
    ReportSystem1.title = title;
    ReportSystem1.orientation = ReportOrientation::Landscape;
    ReportSystem1.parent = qobject_cast<QWidget*>(owner);
    ReportShell1.onReportBefore = [this](ReportPage&) {
        if (rows_ && !rows_->isOpen())
            rows_->open();
    };
}

bool QueryListReport::run()
{
    // The guard closes the dataset on every return path; QPointer skips the close once the dataset
    // has been deleted.
    struct CloseAfter {
        QPointer<Dataset> ds;
        ~CloseAfter()
        {
            if (ds)
                ds->close();
        }
    } closeAfter{rows_};
    return ReportSystem1.execute(ReportShell1);
}
