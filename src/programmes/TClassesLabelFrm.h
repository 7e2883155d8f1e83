#pragma once
// "Classes Labels": mailing labels of the attendees the training screen lists
// (its title filter applies), on the people label screen's controls.
#include "TListOfPeopleLabelFrm.h"

class TClassesLabelFrm : public TListOfPeopleLabelFrm {
    Q_OBJECT
public:
    TClassesLabelFrm(QWidget* owner, Dataset* attendees);

    // One label: name, property name (when asked for), address, city line.
    void ClassLabelsLabelPrint(ReportPage& page, bool& valid);

    // The screen for `attendees`, modal, freed when closed.
    static void ShowFor(QWidget* owner, Dataset* attendees);
};
