#include "ProgrammePages.h"

#include "PropertyPages.h"
#include "TViolationsPage.h"

void registerProgrammePages()
{
    registerPropertyPage(QStringLiteral("ViolationsTab"), [](QWidget* parent) { return new TViolationsPage(parent); });
}
