#include "ProgrammePages.h"

#include "PropertyPages.h"
#include "TBusinessPage.h"
#include "TCurrentClassesDlg.h"
#include "TViolationsPage.h"

void registerProgrammePages()
{
    registerPropertyPage(QStringLiteral("ViolationsTab"), [](QWidget* parent) { return new TViolationsPage(parent); });
    registerPropertyPage(QStringLiteral("BusinessTab"), [](QWidget* parent) { return new TBusinessPage(parent); });
    registerSelectTraining([](const TrainingPerson& person) { TCurrentClassesDlg::SelectFor(person); });
}
