/*
 * Builds the "Training" menu: a top-level row enabled only while signed on, and two items under it
 * that open the classes form and the attendee titles editor.
 */
#include "MenuTraining.h"

#include "TAttendeeTitlesDlg.h"
#include "TTrainingClassesFrm.h"

QList<MenuRow> trainingMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Menu, QStringLiteral("Training1"), {}, QStringLiteral("Training"), {}, MenuShown::Yes,
         MenuEnabled::SignedOn, {}, {}},
        {K::Item, QStringLiteral("TrainingClasses1"), QStringLiteral("Training1"), QStringLiteral("Classes"), {},
         MenuShown::Yes, MenuEnabled::Yes, {}, [](TMainForm&) { TTrainingClassesFrm::launch(); }},
        {K::Item, QStringLiteral("AttendeeTitles1"), QStringLiteral("Training1"), QStringLiteral("Attendee Titles"),
         {}, MenuShown::Yes, MenuEnabled::Yes, {}, [](TMainForm&) { TAttendeeTitlesDlg::Edit(); }},
    };
}
