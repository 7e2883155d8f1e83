/*
 * Builds the "All Names" page: a hint label, a read-only grid over DM1's qEntity dataset with six
 * name and address columns, and a navigation bar on the same dataset. A row double-click, wrapped
 * in guard, switches the enclosing WrapTabWidget to its "NameInfoTab" page. That page's persons
 * dataset is also qEntity, so it opens on the row just clicked.
 */
#include "TNamesPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Guard.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "WrapTabWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

TNamesPage::TNamesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NamesTab"));
    Dataset* q = DM1->qEntity;
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pagekit::boldLabel(this, QStringLiteral("   Double-Click on an Name below to View/Edit it         "),
                                      QStringLiteral("lblNamesHint")));
    IB_Grid3 = propbars::grid(this, QStringLiteral("IB_Grid3"), q,
                              {{QStringLiteral("FIRST_NAME"), QStringLiteral("First Name"), 83, {}},
                               {QStringLiteral("LAST_OR_COMPANY_NAME"), QStringLiteral("Last or Company Name"), 188, {}},
                               {QStringLiteral("DESCRIPTION"), QStringLiteral("Title"), 175, {}},
                               {QStringLiteral("ENTITY_ADDR1"), QStringLiteral("Street Address"), 232, {}},
                               {QStringLiteral("ENTITY_CITY"), QStringLiteral("City"), 110, {}},
                               {QStringLiteral("P1_DATE"), QStringLiteral("Phase 1 Date"), 93, {}}});
    IB_Grid3->setEditable(false);
    lay->addWidget(IB_Grid3, 1);
    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbNames"), q));
    bars->addStretch(1);
    lay->addLayout(bars);
    connect(IB_Grid3, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid3DblClick(); }));
}

void TNamesPage::IB_Grid3DblClick()
{
    // The page control owns this page through its stack.
    WrapTabWidget* tabs = nullptr;
    // Walks up through the parents because the page sits inside the tab widget's stack, not
    // directly under it; the walk stops at the first WrapTabWidget.
    for (QWidget* p = parentWidget(); p && !tabs; p = p->parentWidget())
        tabs = qobject_cast<WrapTabWidget*>(p);
    if (!tabs)
        return;
    QWidget* other = tabs->findChild<QWidget*>(QStringLiteral("NameInfoTab"));
    // indexOf rejects a descendant of that name that is not itself one of the tab pages; either
    // miss leaves the current page as it is.
    if (!other || tabs->indexOf(other) < 0)
        return;
    // The tab widget's signals are held back only for this switch, so handlers of its page change
    // do not run.
    const QSignalBlocker block(tabs);
    tabs->setCurrentWidget(other);
}
