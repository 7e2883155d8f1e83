/*
 * Builds the status summary as an MDI subwindow: a captioned panel with a Close button, and one
 * tab. That tab holds a Selections box (an all-dates check box, two date pickers, four plain
 * combos and a button) and a "Summary of Activity" tab with a count edit and a percent edit for
 * each of three phases. The counts are read once in the constructor. First it counts all PROPERTY
 * rows, then, for each phase, the rows of SP_BY_START_DATE_ASC_3 whose phase date column is not
 * null. cbDateRangesClick ties the check box to the date controls, and showEvent returns to the
 * first tab every time the window is shown.
 */
#include "TNewStatusReportFrm.h"

#include "DatePicker.h"
#include "DM1.h"
#include "Dataset.h"
#include "LabelControls.h"
#include "ListFilters.h"
#include "MdiHost.h"
#include "TLcComboBox.h"
#include "rptTools.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

const QString kSummaryPage = QStringLiteral("Status Report Summary");

// Each call opens its own dataset, takes the first column of the current row as a number and
// closes the dataset again.
double countOf(Connection* db, const QString& sql)
{
    Dataset q(db);
    q.setSqlText(sql);
    q.open();
    const double n = q.value(0).toDouble();
    q.close();
    return n;
}

} // namespace

// For example, 30 of 120 gives 25. A total of 0 gives 0 rather than dividing by zero.
double TNewStatusReportFrm::PercentOf(double count, double total) { return total > 0 ? count * 100.0 / total : 0.0; }

TNewStatusReportFrm::TNewStatusReportFrm()
{
    setObjectName(QStringLiteral("NewStatusReportFrm"));
    const QString title = QStringLiteral("Quorvane\u2122 Status Report");
    setWindowTitle(title);
    // A title hint with no other buttons gives a title bar without minimize, maximize or close
    // buttons, so the Close button is the way out.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();

    auto* content = new QWidget(this);
    auto* panel = new CaptionPanel(QStringLiteral("Panel1"), content);
    panel->setCaption(title);
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    panel->setRightButton(btnClose);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* summary = new QWidget(PageControl1);
    summary->setObjectName(QStringLiteral("tsSummary"));
    PageControl1->addTab(summary, kSummaryPage);

    // Selections (they filter nothing).
    auto* selections = new QGroupBox(QStringLiteral("Selections"), summary);
    auto* sl = new QGridLayout(selections);
    cbDateRanges = new QCheckBox(QStringLiteral("Use All Dates"), selections);
    cbDateRanges->setObjectName(QStringLiteral("cbDateRanges"));
    cbDateRanges->setChecked(true);
    lblFrom = new QLabel(QStringLiteral("From"), selections);
    lblTo = new QLabel(QStringLiteral("To"), selections);
    dtFrom = newDatePicker(selections, QStringLiteral("dtFrom"));
    dtTo = newDatePicker(selections, QStringLiteral("dtTo"));
    sl->addWidget(cbDateRanges, 0, 0);
    sl->addWidget(lblFrom, 0, 1);
    sl->addWidget(dtFrom, 0, 2);
    sl->addWidget(lblTo, 0, 3);
    sl->addWidget(dtTo, 0, 4);
    // Without DM1 there is no connection. The combos are still built, but the counts further down
    // are skipped and their edits stay empty.
    Connection* db = DM1 ? DM1->dbMain : nullptr;
    // Column col takes plainCombo(col) and stores it through the matching pointer: area, type,
    // beat, then activity.
    TLcComboBox** combos[] = {&cxArea, &cxType, &cxBeat, &cxActivity};
    for (int col = 0; col < 4; ++col) {
        const PlainCombo& def = plainCombo(col);
        auto* label = new QLabel(QString::fromLatin1(def.box), selections);
        auto* cx = new TLcComboBox(selections);
        cx->setObjectName(QString::fromLatin1(def.name));
        label->setBuddy(cx);
        loadPlainCombo(cx, def);
        sl->addWidget(label, 1, col);
        sl->addWidget(cx, 2, col);
        *combos[col] = cx;
    }
    // The button shares column 4 with dtTo, two rows below it.
    const int col = 4;
    auto* display = new QPushButton(QStringLiteral("Display / Print"), selections);
    display->setObjectName(QStringLiteral("btnDisplayPrint"));
    sl->addWidget(display, 2, col);

    // The counts.
    auto* activity = new QTabWidget(summary);
    activity->setObjectName(QStringLiteral("PageControl2"));
    auto* page = new QWidget(activity);
    activity->addTab(page, QStringLiteral("Summary of Activity"));
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Completed"), page), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("% of All Properties"), page), 0, 2);
    const struct {
        const char* label;
        QLineEdit** count;
        QLineEdit** pct;
        const char* countName;
        const char* pctName;
    } rows[] = {
        {"Phase 1", &edNumPhase1Completed, &edPctPhase1Completed, "edNumPhase1Completed", "edPctPhase1Completed"},
        {"Phase 2", &edNumPhase2Completed, &edPctPhase2Completed, "edNumPhase2Completed", "edPctPhase2Completed"},
        {"Phase 3", &edNumPhase3Completed, &edPctPhase3Completed, "edNumPhase3Completed", "edPctPhase3Completed"},
    };
    int r = 1;
    for (const auto& row : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(row.label), page), r, 0);
        // Each phase row places its count edit at column 1 and its percent edit at column 2,
        // storing each through the row's member pointer.
        for (auto [edit, name, at] : {std::tuple{row.count, row.countName, 1}, std::tuple{row.pct, row.pctName, 2}}) {
            auto* e = new QLineEdit(page);
            e->setObjectName(QString::fromLatin1(name));
            e->setReadOnly(true);
            e->setFixedWidth(90);
            g->addWidget(e, r, at);
            *edit = e;
        }
        ++r;
    }
    g->setColumnStretch(3, 1);
    // A stretching row after the last phase pushes the print button to the bottom.
    g->setRowStretch(r, 1);
    auto* printList = new QPushButton(QStringLiteral("Print This List"), page);
    printList->setObjectName(QStringLiteral("btnPrintThisList"));
    g->addWidget(printList, r + 1, 0);

    auto* sv = new QVBoxLayout(summary);
    sv->addWidget(selections);
    sv->addWidget(activity, 1);

    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(panel);
    main->addWidget(PageControl1, 1);
    setWidget(content);

    connect(cbDateRanges, &QCheckBox::clicked, this, [this] { cbDateRangesClick(); });
    // Called once at build time, so the date controls start disabled, because the box starts
    // checked, and already hold their dates.
    cbDateRangesClick();

    // Counted once, here.
    if (db) {
        // The denominator for all three percentages is every property, not only those in the phase
        // view.
        const double total = countOf(db, QStringLiteral("SELECT COUNT(*) FROM PROPERTY"));
        const QString phase = QStringLiteral("SELECT COUNT(*) FROM SP_BY_START_DATE_ASC_3\n   WHERE NOT %1 IS NULL");
        const std::tuple<QLineEdit*, QLineEdit*, const char*> phases[] = {
            {edNumPhase1Completed, edPctPhase1Completed, "SP_FP_MGR_P1_DT"},
            {edNumPhase2Completed, edPctPhase2Completed, "SP_FP_INSP_FINISH_DATE"},
            {edNumPhase3Completed, edPctPhase3Completed, "SP_FP_INSP_MEETING_DATE"},
        };
        for (const auto& [count, pct, column] : phases) {
            const double n = countOf(db, phase.arg(QString::fromLatin1(column)));
            count->setText(WholeNumberText(n, 4));
            // For example, 30 completions out of 120 properties show as a count of 30 and a
            // percentage of 25, both formatted to width 4.
            pct->setText(WholeNumberText(PercentOf(n, total), 4) + QStringLiteral(" %"));
        }
    }
    PageControl1->setCurrentWidget(summary);
}

void TNewStatusReportFrm::cbDateRangesClick()
{
    const bool all = cbDateRanges->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, lblTo, dtFrom, dtTo})
        w->setEnabled(!all);
    // Every click resets the window to the 365 days ending today, whether the box was checked or
    // cleared, so any dates entered earlier are lost.
    const QDate today = QDate::currentDate();
    dtFrom->setDate(today.addDays(-365));
    dtTo->setDate(today);
}

void TNewStatusReportFrm::showEvent(QShowEvent* event)
{
    SingleChildScreen::showEvent(event);
    // The base show runs first, and then the first tab is selected again on every showing.
    PageControl1->setCurrentIndex(0);
}
