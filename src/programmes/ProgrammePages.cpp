#include "ProgrammePages.h"

#include "PropertyPages.h"
#include "TCurrentClassesDlg.h"
#include "TViolationsPage.h"

void registerProgrammePages()
{
    registerPropertyPage(QStringLiteral("ViolationsTab"), [](QWidget* parent) { return new TViolationsPage(parent); });
    registerSelectTraining([](const TrainingPerson& person) { TCurrentClassesDlg::SelectFor(person); });
}
