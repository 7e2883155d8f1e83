/*
 * Runs the date picker for "Mark All Done": a calendar, a read-only box showing the chosen date in
 * the locale's short format, and buttons wired to accept and reject. Every selection change goes
 * through MonthCalendar1Click, which keeps the box and the SelectedDate string in step. The
 * constructor calls it once, so both start on today. Callers normally go through choose, which
 * runs the dialog modally and reads the date from the calendar rather than from the text.
 */
#include "TMarkAllDoneDateDlg.h"

#include "ModalRunner.h"
#include "PageKit.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TMarkAllDoneDateDlg::TMarkAllDoneDateDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("MarkAllDoneDateDlg"));
    auto* lay = new QVBoxLayout(this);
    auto* panel = pagekit::boldLabel(this, QStringLiteral("Select the 'Mark All Done' Date"), QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    lay->addWidget(panel);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    lay->addWidget(MonthCalendar1);

    auto* box = new QGroupBox(QStringLiteral("Selected \"Mark All Done\" Date"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* bl = new QHBoxLayout(box);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    bl->addWidget(Edit1);
    lay->addWidget(box);

    auto* buttons = new QHBoxLayout;
    btnOK = pagekit::button(this, QStringLiteral("btnOK"), QStringLiteral("Use Selected Date"));
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnOK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, [this] { MonthCalendar1Click(); });
    // Fills the box before any selection change happens, so it shows today's date on first show.
    MonthCalendar1Click();
}

void TMarkAllDoneDateDlg::MonthCalendar1Click()
{
    // QLocale() is the default locale, so the text follows the user's settings; SelectedDate
    // copies the box text, not the QDate.
    Edit1->setText(QLocale().toString(MonthCalendar1->selectedDate(), QLocale::ShortFormat));
    SelectedDate = Edit1->text();
}

// The calendar's date itself: a short year in the text would read back a century off.
QDate TMarkAllDoneDateDlg::selectedDate() const { return MonthCalendar1->selectedDate(); }

QDate TMarkAllDoneDateDlg::choose(QWidget* parent)
{
    TMarkAllDoneDateDlg dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Set Date for \"All Done\""));
    // Any result but Accepted (Cancel, Escape) gives a default-constructed, null QDate, which
    // callers can test with isNull.
    if (execModal(dlg) != QDialog::Accepted)
        return {};
    return dlg.selectedDate();
}
