#pragma once
// A landscape list report over one report query that its options screen has
// given a statement: the query is opened before the pages and closed again
// after the run, however the run ends.
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QObject>
#include <QPointer>

class Dataset;

class QueryListReport : public QObject {
    Q_OBJECT
public:
    ReportSystem ReportSystem1;
    ReportShell ReportShell1;

    // The setup dialog, then the pages; false when the dialog was cancelled.
    bool run();

protected:
    QueryListReport(QObject* owner, const QString& name, const QString& title, Dataset* rows);
    Dataset* rows() const { return rows_; }

private:
    QPointer<Dataset> rows_;
};
