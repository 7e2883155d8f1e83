#pragma once
// "Authorization Labels": mailing labels for the owners, managers or
// management companies of the authorizations report's listed properties, on
// the label screen's controls (without the shift boxes).
#include "TListOfPeopleLabelFrm.h"

#include <QHash>
#include <QStringList>

class QComboBox;

class TAuthLabelFrm : public TListOfPeopleLabelFrm {
    Q_OBJECT
public:
    // `secondAddresses`: by property key, the second address lines of the
    // property, manager, management company and owner, in that order.
    TAuthLabelFrm(QWidget* owner, Dataset* rows, QHash<int, QStringList> secondAddresses);

    QComboBox* cbLabelsFor = nullptr;    // "Print labels for"
    QCheckBox* cbPrintWithAPN = nullptr; // "Print with APN Numbers"

    void AuthLabelsLabelPrint(ReportPage& page, bool& valid);

    // The lines of the current row's label for `kind` (empty when its person
    // has no name).
    QStringList labelLines(int kind) const;

    static void ShowFor(QWidget* owner, Dataset* rows, QHash<int, QStringList> secondAddresses);

private:
    QHash<int, QStringList> second_;
};
