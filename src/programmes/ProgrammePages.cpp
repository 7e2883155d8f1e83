/*
 * Hooks the programmes' pages into the property screen by name. Each registration stores a factory
 * that builds the page under the given parent when the screen asks for that name. The training
 * picker is handed over as a callback that opens TCurrentClassesDlg for the chosen person.
 */
#include "ProgrammePages.h"

#include "PropertyPages.h"
#include "TAuthorizationsPage.h"
#include "TBusinessPage.h"
#include "TCurrentClassesDlg.h"
#include "TTransactionsPage.h"
#include "TViolationsPage.h"

void registerProgrammePages()
{
    registerPropertyPage(QStringLiteral("AuthorizationsTab"),
                         [](QWidget* parent) { return new TAuthorizationsPage(parent); });
    registerPropertyPage(QStringLiteral("ViolationsTab"), [](QWidget* parent) { return new TViolationsPage(parent); });
    registerPropertyPage(QStringLiteral("TransactionsTab"),
                         [](QWidget* parent) { return new TTransactionsPage(parent); });
    registerPropertyPage(QStringLiteral("BusinessTab"), [](QWidget* parent) { return new TBusinessPage(parent); });
    registerSelectTraining([](const TrainingPerson& person) { TCurrentClassesDlg::SelectFor(person); });
}
