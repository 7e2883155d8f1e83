#pragma once
// Chooses the date that "Mark All Done" writes: a month calendar (weeks start on
// Sunday) and the chosen date shown as text. Only the calendar chooses: the text
// box cannot be typed into.
#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

class TMarkAllDoneDateDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMarkAllDoneDateDlg(QWidget* parent = nullptr);

    // The chosen date in the short date format, and as a date.
    QString SelectedDate;
    QDate selectedDate() const;

    QCalendarWidget* MonthCalendar1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void MonthCalendar1Click();

    // Shows the dialog with the callers' caption; the chosen date, or a null date
    // when the user cancelled.
    static QDate choose(QWidget* parent);
};
