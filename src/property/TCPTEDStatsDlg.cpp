/*
 * Builds the fixed-size stats dialog over DM1's qEvents: five bound edits for month, year and the
 * three counts, navigation and update bars, and Add and Close buttons. The dialog filters the
 * events of the three count fields. Return in the calls field moves focus on. Leaving a count
 * field lets the field write its own value first, then puts zero into an empty calls or
 * criminal-reports column. Every path reaches the dataset through lines(), which gives null when
 * DM1 is absent.
 */
#include "TCPTEDStatsDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "Guard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This is null when DM1 does not exist; BitBtn2Click and zeroWhenEmpty check for that before use.
Dataset* lines() { return DM1 ? DM1->qEvents : nullptr; }

DbLineEdit* field(QWidget* parent, const QString& name, const QString& column)
{
    auto* e = new DbLineEdit(parent);
    e->setObjectName(name);
    e->bind(lines(), column);
    return e;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the system buttons, so
// Close and Escape are the ways out.
TCPTEDStatsDlg::TCPTEDStatsDlg(QWidget* owner)
    : EditingDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CPTEDStatsDlg"));
    setFixedSize(583, 248);

    auto* title = new QLabel(QStringLiteral("Calls-for-Service Stats"), this);
    title->setObjectName(QStringLiteral("lblStatsTitle"));
    QFont f = title->font();
    f.setBold(true);
    // The title is bold and three points larger than the label's default font.
    f.setPointSize(f.pointSize() + 3);
    title->setFont(f);

    edMonth = field(this, QStringLiteral("edMonth"), QStringLiteral("E_MONTH"));
    edYear = field(this, QStringLiteral("edYear"), QStringLiteral("E_YEAR"));
    // Month and year are proposed: Tab passes them by.
    edMonth->setFocusPolicy(Qt::ClickFocus);
    edYear->setFocusPolicy(Qt::ClickFocus);
    edCallsForService = field(this, QStringLiteral("edCallsForService"), QStringLiteral("NUM_CALLS"));
    edCriminalReports = field(this, QStringLiteral("edCriminalReports"), QStringLiteral("NUM_SERIOUS"));
    edArrests = field(this, QStringLiteral("edArrests"), QStringLiteral("NUM_ARRESTS"));
    // Only the three count fields are filtered; month and year get no Enter or leaving handling.
    for (DbLineEdit* e : {edCallsForService, edCriminalReports, edArrests})
        e->installEventFilter(this);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Month"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Year"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Calls-for-Service"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Criminal Reports"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Arrests"), this), 0, 4);
    g->addWidget(edMonth, 1, 0);
    g->addWidget(edYear, 1, 1);
    g->addWidget(edCallsForService, 1, 2);
    g->addWidget(edCriminalReports, 1, 3);
    g->addWidget(edArrests, 1, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    // Each count column stretches twice as much as month and year.
    for (int c = 2; c < 5; ++c)
        g->setColumnStretch(c, 2);

    nbStats = new DbNavigationBar(this);
    nbStats->setObjectName(QStringLiteral("nbStats"));
    // Jump back and jump forward are added to first, prior, next and last.
    nbStats->setButtons(DbNavigationBar::First | DbNavigationBar::JumpBack | DbNavigationBar::Prior
                        | DbNavigationBar::Next | DbNavigationBar::JumpForward | DbNavigationBar::Last);
    nbStats->setDataset(lines());
    ubStats = new DbUpdateBar(this);
    ubStats->setObjectName(QStringLiteral("ubStats"));
    ubStats->setButtons(DbUpdateBar::Delete | DbUpdateBar::Post | DbUpdateBar::Cancel);
    ubStats->setDataset(lines());

    BitBtn2 = new QPushButton(QStringLiteral("Add Stats"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    QFont bold = BitBtn2->font();
    bold.setBold(true);
    BitBtn2->setFont(bold);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    // Close is handed to EditingDialog instead of getting a plain clicked connection.
    setCloseButton(BitBtn1);

    auto* bars = new QHBoxLayout;
    bars->addWidget(nbStats);
    bars->addWidget(ubStats);
    bars->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title, 0, Qt::AlignHCenter);
    lay->addLayout(g);
    lay->addLayout(bars);
    lay->addStretch(1);
    lay->addLayout(buttons);
}

void TCPTEDStatsDlg::BitBtn2Click()
{
    Dataset* ds = lines();
    if (!ds)
        return;
    if (!ds->isOpen())
        ds->open();
    // An insert already under way is kept, so pressing Add Stats twice does not throw away typed
    // values.
    if (ds->state() != Dataset::Insert)
        ds->insert();
    // Focus starts on the first count, since Tab skips month and year.
    edCallsForService->setFocus();
}

void TCPTEDStatsDlg::zeroWhenEmpty(const QString& column)
{
    Dataset* ds = lines();
    // With no open dataset or no current row (row below 0), there is nothing to fill.
    if (!ds || !ds->isOpen() || ds->row() < 0)
        return;
    // Flushing first puts a value just typed into the row before the null test; otherwise a
    // freshly typed count could be overwritten with 0.
    ds->flushEditors();
    if (ds->isNull(column))
        ds->setValue(column, 0);
}

void TCPTEDStatsDlg::edCallsForServiceExit() { zeroWhenEmpty(QStringLiteral("NUM_CALLS")); }

// Arrests may stay empty: only the criminal reports are required.
void TCPTEDStatsDlg::edCriminalReportsExit() { zeroWhenEmpty(QStringLiteral("NUM_SERIOUS")); }

bool TCPTEDStatsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCallsForService && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in the calls field acts like Tab and is consumed, so the dialog never
        // sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // leavesControl decides which focus losses count as leaving the field.
    if (event->type() == QEvent::FocusOut && DataLink::leavesControl(static_cast<QFocusEvent*>(event))) {
        // The field's own writing first: a value it refuses is told by the field,
        // and the empty-field rule waits for a value it can read.
        if (auto* field = qobject_cast<DbLineEdit*>(watched)) {
            field->link()->focusLeft(static_cast<QFocusEvent*>(event));
            // While the field still holds a value it could not write, the zero rule is skipped for
            // this focus loss.
            if (field->link()->pending())
                return QDialog::eventFilter(watched, event);
        }
        // Leaving either criminal reports or arrests runs the criminal-reports rule, so leaving
        // arrests can also set an empty NUM_SERIOUS to 0.
        if (watched == edCallsForService)
            runGuarded([this] { edCallsForServiceExit(); });
        else if (watched == edCriminalReports || watched == edArrests)
            runGuarded([this] { edCriminalReportsExit(); });
    }
    // All other events go on to QDialog's filter; only Return or Enter in the calls field is
    // consumed.
    return QDialog::eventFilter(watched, event);
}
