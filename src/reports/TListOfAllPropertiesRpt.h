#pragma once
// The portrait list of all properties drawn from a dataset the caller has
// opened: one line each with the primary manager, the manager's phone and the
// renewal date. Never shown: creating it runs the report at once (setup
// dialog, then preview, printer or file), after which the dataset stands on
// its first row.
#include "ReportShell.h"
#include "ReportSystem.h"

#include <QObject>
#include <QPointer>

class Dataset;

class TListOfAllPropertiesRpt : public QObject {
    Q_OBJECT
public:
    // Runs the report over `dataset`; its controls are disabled meanwhile and
    // enabled again whatever happened. An error reaches the caller.
    TListOfAllPropertiesRpt(QObject* owner, Dataset* dataset);

    ReportSystem ListOfAllPropertiesReportSystem1;
    ReportShell ListOfAllPropertiesReportShell1;

    void ListOfAllPropertiesReportShell1ReportBefore(ReportPage& page);
    void ListOfAllPropertiesReportShell1ReportHeader(ReportPage& page);
    void ListOfAllPropertiesReportShell1PageHeader(ReportPage& page);
    void ListOfAllPropertiesReportShell1RowPrint(ReportPage& page, bool& valid);
    void ListOfAllPropertiesReportShell1PageFooter(ReportPage& page);
    void ListOfAllPropertiesReportShell1ReportAfter(ReportPage& page);
    void PrintListOfAllPropertiesReportTitle(ReportPage& page);

    // The seven columns printed, in order.
    static const QStringList& columns();
    // False when the setup dialog was cancelled.
    bool printed() const { return printed_; }

private:
    QPointer<Dataset> dataset_;
    bool printed_ = false;
};
