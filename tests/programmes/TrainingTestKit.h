/*
 * Shared pieces for the training tests: a fixture that writes classes, attendee titles, people and
 * attendees straight to the database and reads attendees back as text; mouse and key helpers that
 * drive the training classes screen as a person would; and a router that hands each modal dialog
 * to the script a test set for its type.
 */
#pragma once
// What the training tests share: a property fixture with classes and attendees,
// and the clicks and typing they drive the screen with.
#include "WmTest.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "ListTestKit.h"
#include "DialogScripts.h"
#include "ModalScope.h"
#include "PdfWords.h"
#include "PropertyFixture.h"
#include "PropertyPages.h"
#include "ProgrammePages.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAddAttendee_NEW_Dlg.h"
#include "TAttendeeTitlesDlg.h"
#include "TClassesLabelFrm.h"
#include "TCurrentClassesDlg.h"
#include "TEmailListDlg.h"
#include "TLcComboBox.h"
#include "TTrainingClassesFrm.h"
#include "Typing.h"
#include "WorkbookReader.h"
#include "WrapTabWidget.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace listkit;

namespace {

using dialogscripts::child;
using dialogscripts::run;

// In a line edit the text is selected first, so typing replaces it and an empty string clears it
// with Delete; other widgets get the text added at the cursor.
void typeInto(QWidget* w, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    w->setFocus();
    if (e)
        e->selectAll();
    if (text.isEmpty() && e)
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(w, text);
}

void clickRow(DbGrid* g, int row, bool twice = false)
{
    // Clicks the middle of the row's first cell; with twice set, a double click follows that first
    // click.
    const QRect cell = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

inline QString cell(DbGrid* g, int row, const QString& caption)
{
    // Finds the column by its header caption; an unknown caption ends the run with qFatal.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return g->model()->index(row, c).data().toString();
    qFatal("no column %s", qPrintable(caption));
}

inline void clickTab(QTabWidget* pages, QWidget* page)
{
    QTabBar* bar = pages->tabBar();
    // Clicks the tab on the bar instead of setting the current index, so the switch happens
    // through the mouse.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
}

// A check box takes the click on its box, at the left.
void click(QWidget* b)
{
    if (qobject_cast<QCheckBox*>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Each kind of dialog the screen opens modally goes to its own script.
struct Dialogs {
    std::function<void(TAddAttendee_NEW_Dlg&)> add;
    std::function<void(TCurrentClassesDlg&)> pick;
    std::function<void(TClassesLabelFrm&)> labels;
    std::function<void(TEmailListDlg&)> email;
    ModalScope scope{[this](QDialog& d) {
        showModal(d);
        if (!(run(d, add) || run(d, pick) || run(d, labels) || run(d, email)))
            qFatal("no script for %s", qPrintable(d.objectName()));
        // A script may leave its dialog open; it is hidden here before its result is returned.
        if (d.isVisible())
            d.hide();
        return d.result();
    }};
};

struct Training : PropertyFixture {
    const QDate today = QDate::currentDate();
    Training() { addLookups(); }
    ~Training()
    {
        delete TrainingClassesFrm;
        processDeletes();
    }

    int addClass(const QDate& date, const QString& location, const QString& comments = {})
    {
        // The id comes from GEN_CLASSES_ID and is returned for later inserts; every class is led
        // by admin.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_CLASSES_ID"));
        exec("INSERT INTO CLASSES (CLASSES_ID, CLASSES_LEAD_BY, CLASSES_DATE, CLASSES_LOCATION, CLASSES_COMMENTS)"
             " VALUES (:ID, 'admin', :D, :L, :C)",
             {{"ID", id}, {"D", date}, {"L", location}, {"C", comments}});
        return id;
    }
    int addTitle(int id, const QString& title)
    {
        exec("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE_ID, ATTENDEE_TITLE) VALUES (:ID, :T)",
             {{"ID", id}, {"T", title}});
        return id;
    }
    int addPerson(const QString& first, const QString& last)
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_ENTITY_ID"));
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME) VALUES (:ID, :F, :L)",
             {{"ID", id}, {"F", first}, {"L", last}});
        return id;
    }
    // Address, city, state, zip, phone and comment are fixed, and the property name is the last
    // name plus " Apts"; an entity of 0 is stored as a typed null, while a title of 0 is stored as
    // 0.
    void addAttendee(int cls, const QString& first, const QString& last, int title = 0, int entity = 0,
                     const QString& email = {})
    {
        exec("INSERT INTO ATTENDEES (ATTENDEES_CLASS_ID, ATTENDEES_FIRST_NAME, ATTENDEES_LAST_NAME,"
             " ATTENDEES_PROP_ID, ATTENDEES_PROP_NAME, ATTENDEES_ADDRESS, ATTENDEES_CITY, ATTENDEES_STATE,"
             " ATTENDEES_ZIP, ATTENDEES_PHONE, ATTENDEES_COMMENT, ATTENDEE_TITLE_ID, ATTENDEES_EMAIL, ENTITY_ID)"
             " VALUES (:C, :F, :L, 0, :PN, '12 Elm St', 'Springfield', 'CA', '90001', '555-0100', 'note', :T, :E,"
             " :ENT)",
             {{"C", cls}, {"F", first}, {"L", last}, {"PN", last + " Apts"}, {"T", title}, {"E", email},
              {"ENT", entity ? QVariant(entity) : QVariant(QMetaType(QMetaType::Int))}});
    }

    // The attendee count stored with class `cls` (empty when none is).
    QString storedCount(int cls)
    {
        // A null count converts to an empty string.
        return scalar("SELECT CLASSES_NUM_ATTENDEES FROM CLASSES WHERE CLASSES_ID = :C", {{"C", cls}}).toString();
    }

    // Every stored text of the matching attendees, one "a|b|..." line each, in key order.
    QStringList attendees(const QString& where, const QVariantMap& params = {})
    {
        // where is pasted into the SQL as written and params are bound by name; each row joins its
        // ten columns in select order, so attendee First Last with no email reads First|Last|Last
        // Apts|12 Elm St|Springfield|CA|90001|555-0100||note.
        Dataset q(dm->dbMain);
        q.setSqlText("SELECT ATTENDEES_FIRST_NAME, ATTENDEES_LAST_NAME, ATTENDEES_PROP_NAME, ATTENDEES_ADDRESS,"
                     " ATTENDEES_CITY, ATTENDEES_STATE, ATTENDEES_ZIP, ATTENDEES_PHONE, ATTENDEES_EMAIL,"
                     " ATTENDEES_COMMENT FROM ATTENDEES WHERE " + where + " ORDER BY ATTENDEES_ID");
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < 10; ++c)
                cells << q.value(c).toString();
            out << cells.join('|');
        }
        return out;
    }

    TTrainingClassesFrm* openScreen()
    {
        // The screen is made the active window right after launch, so the key clicks that follow
        // reach it.
        TTrainingClassesFrm* s = TTrainingClassesFrm::launch();
        s->activateWindow();
        return s;
    }
};

} // namespace
