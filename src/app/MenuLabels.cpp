/*
 * Builds one hidden top-level "Labels" item, enabled only while signed on, that launches the
 * property labels screen.
 */
#include "MenuLabels.h"

#include "TrptPropertyLabels.h"

QList<MenuRow> labelsMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Item, QStringLiteral("Labels1"), {}, QStringLiteral("Labels"), {}, MenuShown::Hidden,
         MenuEnabled::SignedOn, {}, [](TMainForm&) { TrptPropertyLabels::launch(); }},
    };
}
