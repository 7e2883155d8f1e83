/*
 * Qt Test suite for the main window's menus and for what their commands open. everyRow walks the
 * whole menu bar depth-first with walk and compares each action, row by row, against kMenu. It
 * checks caption, object name, shortcut, visibility and enabled state in both sign-on states, for
 * two program-folder setups. everyCommandOpensItsScreen triggers every reachable command over a
 * small database and matches what came up against kOpens, using identity and isForm. The last two
 * tests check the About box texts and the support window's two links, which are recorded by
 * RecordingUi rather than opened.
 */
#include "DM2.h"
#include "DM3.h"
#include "DbFixture.h"
#include "MenuLists.h"
#include "MenuProperty.h"
#include "TListScreen.h"
#include "MainForm.h"
#include "MainMenu.h"
#include "Maker.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "ScreenFit.h"
#include "TAboutBox.h"
#include "TTarnwickSupportFrm.h"
#include "TestProgramFolder.h"
#include "WmTest.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// One row of the expected menu: shown is y(es), h(idden), m(ulti-user only),
// s(treets file), o(nly while signed off); enabled is a(lways), y(es),
// s(igned on), n(o). An empty name is a spacer or separator.
struct Expected {
    // Object name of the action; a leading "> " is stripped before comparing, and what remains
    // being empty makes the row a spacer.
    const char* name;
    // Compared exactly, as UTF-8, so doubled and trailing spaces count; nullptr only requires the
    // action's text to be non-empty.
    const char* caption;
    // Compared only for actions without a submenu; an empty string means the action must have no
    // shortcut.
    const char* shortcut;
    char shown;
    // Besides the listed codes, '?' accepts whatever the action reports.
    char enabled;
};

// The whole menu, depth-first in menu order; "> " marks a top-level entry.
const Expected kMenu[] = {
    {"> mnuSignOn", "&Sign On", "Ctrl+L", 'y', 'a'},
    {"FileLogon", "Sign On", "", 'o', 'a'},
    {"SignOff1", "Sign Off and Exit  \"Quorvane\"", "", 'y', 'y'},
    {"SystemSettings", "System Settings", "", 'm', 'y'},
    {"> Setup1", "Setup", "", 'y', 's'},
    {"InitialInstall1", "Your Agency Information", "", 'y', 'y'},
    {"DefaultSettings2", "Default Settings", "", 'h', 'y'},
    {"SetupArea", "Areas ", "", 'y', 'y'},
    {"SetupBeat", "Beats", "", 'y', 'y'},
    {"Type1", "Types (of Properties)", "", 'y', 'y'},
    {"EntityType1", "Titles  (Mgr, Owner, etc.) ", "", 'y', 'y'},
    {"ActivieStatus", "Activity Status", "", 'y', 'y'},
    {"SignsPostedStatus1", "Signs Posted Status", "", 'y', 'y'},
    {"AuthorizedUsers2", "Authorized Users", "", 'y', 'y'},
    {"> ", "", "", 'y', 'n'},
    {"> StatusReport1", "Status Report", "", 'h', 's'},
    {"> ", "", "", 'y', 'n'},
    {"> ", "", "", 'y', 'n'},
    {"> Property1", "&Property", "", 'y', 's'},
    {"> ", "", "", 'y', 'n'},
    {"> ", "", "", 'y', 'n'},
    {"> Lists1", "Lists", "", 'y', 's'},
    {"ListofAllProperties1", "List of All Properties", "", 'y', 'y'},
    {"Li1", "List of All Properties (include Multiple Addresses)", "", 'h', 'y'},
    {"ListofPeopleCompanies1", "List of All People / Companies", "", 'y', 'y'},
    {"ListofAllNotes1", "List of All Notes", "", 'y', 'y'},
    {"ListofAllDocuments1", "List of All Documents", "", 'h', 'y'},
    {"ListofAllPropertiesbyType1", "Summary of Properties -- by Property Type", "", 'h', 'n'},
    {"SummaryofPropertiesbyBeat1", "Summary of Properties -- by Beat", "", 'h', 'n'},
    {"EmailLists1", "E-mail Lists", "", 'h', 'y'},
    {"FaxLists1", "Fax # Lists", "", 'h', 'n'},
    {"ListofAllViolations1", "List of All Violations", "", 's', 'y'},
    {"ListofAllViolators1", "List of All Violators", "", 's', 'y'},
    {"ListofAllTransactions1", "List of All Transactions", "", 'y', 'y'},
    {"ListofAllMemberBalances1", "List of All Member Balances", "", 'y', 'y'},
    {"> Reports1", "Reports", "", 'y', 's'},
    {"NewListOfPropertiesReport1", "New List Of Properties Report", "", 'h', 'n'},
    {"AllPropertiesReport2", "All Properties Report", "", 'h', 'n'},
    {"AllPropertiesReportPrimary1", "All Properties Report (displaying Primary Addresses Only)", "", 'h', 'n'},
    {"AllPropertiesReportPrimaryReport1", "Report", "", 'y', 'y'},
    {"AllPropertiesReportPrimaryExport1", "Export", "", 'y', 'y'},
    {"AllPropertiesReport1", "All Properties Report  (displaying All Addresses)", "", 'h', 'n'},
    {"AllPropertiesReportbyRenewal1", "All Properties Report (by Renewal)", "", 'h', 'n'},
    {"CPTEDReport1", "old CPTED Report", "", 'h', 'n'},
    {"StatsReportnew1", "old Stats Report", "", 'h', 'n'},
    {"NotesCheckBackReport1", "Notes CheckBack Report", "", 'h', 'n'},
    {"CPTEDCheckBackReport1", "CPTED CheckBack Report", "", 'h', 'n'},
    {"CustomReports1", "Custom Reports", "", 'h', 'n'},
    {"NewStatsReport1", "Stats Report", "", 'y', 'y'},
    {"NewCPTEDReport1", "CPTED Report", "", 'y', 'y'},
    {"AuthorizationsReport1", "Authorizations Report", "", 'y', 'y'},
    {"NotesReport1", "Notes Report", "", 'h', 'n'},
    {"DocumentsReport1", "Documents Report", "", 'h', 'n'},
    {"SummaryofPropertiesbyPropertyType1", "Summary of Properties Report -- by Property Type", "", 'y', 'y'},
    {"SummaryofPropertiesbyBeat2", "Summary of Properties Report -- by Beat", "", 'y', 'y'},
    {"> Labels1", "Labels", "", 'h', 's'},
    {"> Training1", "Training", "", 'y', 's'},
    {"TrainingClasses1", "Classes", "", 'y', 'y'},
    {"AttendeeTitles1", "Attendee Titles", "", 'y', 'y'},
    {"> Checkbacks1", "Checkbacks", "", 'h', 's'},
    {"CPTEDInspectionCheckbackList1", "CPTED Inspection Checkback List", "", 'y', 'y'},
    {"NotesCheckbackList1", "Notes Checkback List", "", 'y', 'y'},
    {"> Contacts1", "Contacts", "", 'y', 's'},
    {"IndividualAgencywithContactNames1", "Individual Agency (with Contact Names)", "", 'y', 'y'},
    {"ListofAllAgencies1", "List of All Agencies", "", 'y', 'y'},
    {"ListofAllContacts1", "List of All Contacts", "", 'h', 'y'},
    {"AllContactsReport1", "All Contacts Report", "", 'h', 'n'},
    {"ContactTitlesCoordinatoretc1", "Contact Titles  (Coordinator, etc)", "", 'y', 'y'},
    {"> Backup1", "Backup", "", 'y', 'a'},
    {"BackupDatabase1", "Backup Database", "", 'y', 'y'},
    {"RestoreDatabase1", "Restore Database", "", 'y', 'y'},
    {"", "", "", 'y', 'n'},
    {"BackupLog1", "Backup Log", "", 'y', '?'},
    {"RestoreLog1", "Restore Log", "", 'y', '?'},
    {"", "", "", 'y', 'n'},
    {"BackupSettings1", "Database Backup Settings", "", 'y', 'y'},
    {"", "", "", 'y', 'n'},
    {"RemoteMeeting2", nullptr, "", 'h', 'y'},
    {"BackupFileLocationforBackups1", "Location of Your Backup File ", "", 'y', 'y'},
    {"> Import1", "Import", "", 'h', 's'},
    {"Importpropertydata1", "Import Property Data", "", 'y', 'y'},
    {"> SoftwareHelp1", "S&oftware Help", "", 'y', 'a'},
    {"TarnwickFREEsoftwaresupport1", "Tarnwick (FREE Quorvane Software Support)", "", 'y', 'y'},
    {"WardmereexeLocationforUpdates1", "Location of Your Wardmere.exe File  (for Updates)", "", 'y', 'y'},
    {"RemoteMeeting1", nullptr, "", 'y', 'y'},
    {"> About1", "About", "", 'y', 's'},
    {"> ", "", "", 'y', 'n'},
    {"> Platinum1", "Platinum", "", 'y', 's'},
    {"AgencyLsit1", "Member Agencies", "", 'y', 'y'},
    {"rainersAgents1", "Trainer Names", "", 'y', 'y'},
    {"Membersip1", "Memebership Descriptions", "", 'y', 'y'},
    {"CompensationTypes1", "Compensation Types", "", 'h', 'n'},
    {"TransactionTypes1", "Debit Transaction Descriptions", "", 'y', 'y'},
    {"CreditTransactionDescriptions1", "Credit Transaction Descriptions", "", 'y', 'y'},
    {"MiscTransactionDescriptions1", "Misc Transaction Descriptions", "", 'y', 'y'},
};

// The menu bar's entries depth-first: (top level?, action).
void walk(const QList<QAction*>& actions, bool top, QList<QPair<bool, QAction*>>& out)
{
    // Recursion follows each action's submenu, so every menu's items come right after the entry
    // that opens them. For example, Backup yields (true, Backup1), then (false, BackupDatabase1)
    // and the rest of its items, then (true, Import1).
    for (QAction* a : actions) {
        out.append({top, a});
        // Separators and plain commands have no menu and end the descent.
        if (QMenu* m = a->menu())
            walk(m->actions(), false, out);
    }
}

// What each command a signed-on person can reach opens: the screen's form name
// (its class, or its object name with the leading "T"), "folder" for the
// program folder in the file window, "log:" and the file for a log in the
// program folder, "web" for a web page.
const QMap<QString, QString> kOpens = {
    {"InitialInstall1", "TAgencyFrm"},
    {"SetupArea", "TCityFrm"},
    {"SetupBeat", "TBeatFrm"},
    {"Type1", "TPropTypeFrm"},
    {"EntityType1", "TEntityType"},
    {"ActivieStatus", "TActivityStatusFrm"},
    {"SignsPostedStatus1", "TSignsPostedFrm"},
    {"AuthorizedUsers2", "TAuthUsersFrm"},
    {"Property1", "TPropertyFrm"},
    {"ListofAllProperties1", "TNewListOfAllPropertiesFrm"},
    {"ListofPeopleCompanies1", "TNewListOfPeopleFrm"},
    {"ListofAllNotes1", "TNewListOfNotesFrm"},
    {"ListofAllViolations1", "TNewListOfViolationsFrm"},
    {"ListofAllViolators1", "TViolationCalculatorDlg"},
    {"ListofAllTransactions1", "TNewListOfTransactionsFrm"},
    {"ListofAllMemberBalances1", "TNewListOfMemberBalancesFrm"},
    {"NewStatsReport1", "TNewStatsReportFrm"},
    {"NewCPTEDReport1", "TNewCPTED_Renewals_ReportFrm"},
    {"AuthorizationsReport1", "TNewAuthorizationsFrm"},
    {"SummaryofPropertiesbyPropertyType1", "TNewListOfAllPropertiesFrmByType"},
    {"SummaryofPropertiesbyBeat2", "TNewListOfAllPropertiesFrmByBeat"},
    {"TrainingClasses1", "TTrainingClassesFrm"},
    {"AttendeeTitles1", "TAttendeeTitlesDlg"},
    {"IndividualAgencywithContactNames1", "TContactFrm"},
    {"ListofAllAgencies1", "TNewListOfAllAgenciesFrm"},
    {"ContactTitlesCoordinatoretc1", "TContactTypeFrm"},
    {"BackupLog1", "log:backup.txt"},
    {"RestoreLog1", "log:Restore.txt"},
    {"BackupSettings1", "TBackupSettingsDlg"},
    {"BackupFileLocationforBackups1", "folder"},
    {"TarnwickFREEsoftwaresupport1", "TTarnwickSupportFrm"},
    {"WardmereexeLocationforUpdates1", "folder"},
    {"RemoteMeeting1", "web"},
    {"About1", "TAboutBox"},
    {"AgencyLsit1", "TMemberAgenciesDlg"},
    {"rainersAgents1", "TTrainersDlg"},
    {"Membersip1", "TMembershipTypesDlg"},
    {"TransactionTypes1", "TTransactionTypesDebitsDlg"},
    {"CreditTransactionDescriptions1", "TTransactionTypesCreditsDlg"},
    {"MiscTransactionDescriptions1", "TTransactionTypesMiscDlg"},
};

// A screen as "class/objectName".
QString identity(const QObject* w)
{
    // With no object name set this gives just "ClassName/", so only the class can then match in
    // isForm.
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
}

bool isForm(const QString& seen, const QString& form)
{
    // The name is everything after the first '/', so strings without a '/', such as "folder" or
    // "log:backup.txt", land whole in cls and match the table entry directly.
    const QString cls = seen.section(QLatin1Char('/'), 0, 0), name = seen.section(QLatin1Char('/'), 1);
    // Accepts the class, the object name, or the object name with a "T" in front;
    // "QWidget/CityFrm" matches "TCityFrm" through the last test.
    return cls == form || name == form || QLatin1Char('T') + name == form;
}

// Turns a kMenu shown code into the expected visibility for one configuration; 'y' and any unknown
// code fall to the default and mean visible.
bool shownFor(char rule, bool signedOn, bool multiUser, bool streets)
{
    switch (rule) {
    case 'h': return false;
    case 'm': return multiUser;
    case 's': return streets;
    // 'o' rows, such as FileLogon, are visible only while signed off.
    case 'o': return !signedOn;
    default: return true;
    }
}

} // namespace

// The main window's whole menu against the table of every row.
class TestMenuTable : public QObject {
    Q_OBJECT
private slots:
    // The two rows tie multi-user and the streets file together, so each column is exercised on
    // and off once.
    void everyRow_data()
    {
        QTest::addColumn<bool>("multiUser");
        QTest::addColumn<bool>("streets");
        QTest::newRow("single-user") << false << false;
        QTest::newRow("multi-user, streets file") << true << true;
    }
    // Runs the whole table twice on one form, first signed off and then signed on, so the second
    // pass also proves the menus recover after a state change.
    void everyRow()
    {
        QFETCH(bool, multiUser);
        QFETCH(bool, streets);
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        // In the single-user row the test writes gds32.dll into the program folder and leaves it
        // out for multi-user, so 'm' rows are expected to show only when the file is absent.
        if (!multiUser)
            folder.write(QStringLiteral("gds32.dll"));
        // Streets.txt is present only in the streets row; 's' rows are expected to follow its
        // presence.
        if (streets)
            folder.write(QStringLiteral("Streets.txt"), "MAIN ST\n");
        TMainForm form;
        for (bool signedOn : {false, true}) {
            // Only the flag is changed; UpdateMenusForSignOn must run after it for the menus to
            // reflect it.
            form.AppUser->SignedOn = signedOn;
            form.UpdateMenusForSignOn();
            QList<QPair<bool, QAction*>> seen;
            walk(form.menuBar()->actions(), true, seen);
            // Sizes must match before the row-by-row loop, otherwise kMenu[i] and seen[i] could
            // describe different entries and every later failure would be misleading.
            QCOMPARE(seen.size(), qsizetype(std::size(kMenu)));
            for (int i = 0; i < seen.size(); ++i) {
                const Expected& e = kMenu[i];
                // top is whether walk found the action directly on the menu bar.
                const auto [top, a] = seen[i];
                // Failure messages name the row index, the table name and the sign-on state,
                // because the same row is checked twice.
                const QString where = QStringLiteral("row %1 %2 (%3)").arg(i).arg(e.name).arg(
                    signedOn ? "signed on" : "signed off");
                QString name = QString::fromLatin1(e.name);
                const bool expectTop = name.startsWith(QLatin1String("> "));
                if (expectTop)
                    name = name.mid(2);
                QVERIFY2(top == expectTop, qPrintable(where));
                // A spacer passes as a real separator, or as an action with no text that is
                // disabled, like the captionless "> " entries on the bar.
                if (name.isEmpty()) {
                    QVERIFY2(a->isSeparator() || (a->text().isEmpty() && !a->isEnabled()), qPrintable(where));
                    continue;
                }
                QCOMPARE(a->objectName(), name);
                if (e.caption)
                    QCOMPARE(a->text(), QString::fromUtf8(e.caption));
                else
                    QVERIFY2(!a->text().isEmpty(), qPrintable(where));
                // Submenu-opening actions skip this, so the Ctrl+L of the first menu is checked
                // from mainMenuRows at the end instead.
                if (!a->menu())
                    QCOMPARE(a->shortcut().toString(), QString::fromLatin1(e.shortcut));
                QVERIFY2(a->isVisible() == shownFor(e.shown, signedOn, multiUser, streets), qPrintable(where));
                // 'a' and 'y' both leave this true; only 's' depends on sign-on, so 's' top menus
                // are disabled while signed off.
                bool enabled = true;
                switch (e.enabled) {
                case 'n': enabled = false; break;
                case 's': enabled = signedOn; break;
                case '?': enabled = a->isEnabled(); break; // follows the files it names
                default: break;
                }
                // A hidden action always reads as disabled.
                if (a->isVisible())
                    QVERIFY2(a->isEnabled() == enabled, qPrintable(where));
            }
        }
        // The first menu's own shortcut is kept in the table only.
        const QList<MenuRow> rows = mainMenuRows();
        // rows.first() assumes mainMenuRows returns at least one row.
        QCOMPARE(rows.first().shortcut, QKeySequence(Qt::CTRL | Qt::Key_L));
    }

    // Signed on over a small database, every visible and enabled command opens
    // something: a screen, a dialog, or the desktop's handler for a folder or
    // web page. None says it is not there. The two long operations of the
    // "Backup" menu have their own tests.
    void everyCommandOpensItsScreen()
    {
        // Prompts are expected here, since the loop later scans each new prompt's text.
        RecordingUi ui;
        ui.expectPrompts();
        TestProgramFolder folder;
        folder.writeLogo();
        // Writing gds32.dll gives the single-user setup as in everyRow, so SystemSettings stays
        // hidden, and Streets.txt makes the violation lists visible.
        folder.write(QStringLiteral("gds32.dll"));
        folder.write(QStringLiteral("Streets.txt"), "MAIN ST\n");
        DbFixture f(folder.path());
        f.addLookups();
        f.exec("INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
               " VALUES (1, 'Birch Court', 901, 911, 921, 931)");
        // The data modules are made before the main form and outlive it, because the form is reset
        // explicitly first at the end.
        auto dm2 = std::make_unique<TDM2>();
        auto dm3 = std::make_unique<TDM3>();
        auto form = std::make_unique<TMainForm>();
        connectPropertyScreen();
        connectListScreens();
        // The form is shown at its minimum size, so screens open under the smallest main window.
        form->resize(form->minimumSize());
        form->show();
        // The user is marked signed on and named before the agency country and user area are
        // looked up, and the menus are updated last so they see all of it.
        form->AppUser->SignedOn = true;
        form->AppUser->UserName = QStringLiteral("admin");
        form->LoadAgencyCountry();
        form->LookupUserArea();
        form->UpdateMenusForSignOn();

        // These three are left out of the loop; the two backup operations are covered by their own
        // tests.
        const QStringList skipped = {QStringLiteral("SignOff1"), QStringLiteral("BackupDatabase1"),
                                     QStringLiteral("RestoreDatabase1")};
        // The items a person can reach: visible and enabled, in menus that are too.
        QList<QAction*> reachable;
        // A std::function is needed because the lambda calls itself for submenus.
        std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                // A hidden or disabled submenu entry hides all its items too, since its children
                // are never visited.
                if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || a->text().isEmpty())
                    continue;
                if (QMenu* m = a->menu())
                    collect(m->actions());
                else if (!skipped.contains(a->objectName()))
                    reachable << a;
            }
        };
        collect(form->menuBar()->actions());
        int triggered = 0;
        // For each command, everything that could show a result is snapshotted first: top-level
        // widgets, MDI sub-windows, opened URLs and prompts.
        for (QAction* a : reachable) {
            const QWidgetList tops = QApplication::topLevelWidgets();
            const QSet<QWidget*> before(tops.cbegin(), tops.cend());
            const int windowsBefore = int(form->findChild<QMdiArea*>()->subWindowList().size());
            const qsizetype opened = ui.opened.size(), prompts = ui.prompts.size();
            const QList<QMdiSubWindow*> subBefore = form->findChild<QMdiArea*>()->subWindowList();
            QStringList dialogs;
            {
                // Each modal dialog that comes up is recorded by identity, and the callback
                // returns Rejected.
                ModalScope modal([&](QDialog& d) {
                    dialogs << identity(&d);
                    return int(QDialog::Rejected);
                });
                a->trigger();
                // Lets queued work started by the trigger run before anything is counted.
                QCoreApplication::processEvents();
            }
            ++triggered;
            QList<QWidget*> added;
            // Only new top-level widgets that are visible count as opened.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!before.contains(w) && w->isVisible())
                    added << w;
            const int windowsAfter = int(form->findChild<QMdiArea*>()->subWindowList().size());
            // Everything that came up, for the check of which screen it is.
            QStringList seen = dialogs;
            for (QWidget* w : added)
                seen << identity(w);
            // Counts new sub-windows and also the active one, so a command that brings an already
            // open screen forward still names it.
            for (QMdiSubWindow* w : form->findChild<QMdiArea*>()->subWindowList())
                if (!subBefore.contains(w) || w == form->findChild<QMdiArea*>()->activeSubWindow()) {
                    // A screen is a sub-window itself or the widget inside one.
                    seen << identity(w);
                    if (w->widget())
                        seen << identity(w->widget());
                }
            // URLs handed to the desktop since the trigger are turned into kOpens terms. A local
            // file whose folder is the program folder, say backup.txt, becomes "log:backup.txt",
            // and the program folder itself becomes "folder".
            for (qsizetype i = opened; i < ui.opened.size(); ++i) {
                const QUrl u = ui.opened.at(i);
                if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isDir() &&
                    QFileInfo(u.toLocalFile()).canonicalFilePath() == QFileInfo(folder.path()).canonicalFilePath())
                    seen << QStringLiteral("folder");
                else if (u.isLocalFile() && QFileInfo(QFileInfo(u.toLocalFile()).absolutePath()).canonicalFilePath() ==
                                                QFileInfo(folder.path()).canonicalFilePath())
                    seen << QStringLiteral("log:") + QFileInfo(u.toLocalFile()).fileName();
                else if (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"))
                    seen << QStringLiteral("web");
                else
                    seen << u.toString();
            }
            // QMap::value returns an empty string for a missing key, so an action absent from
            // kOpens fails here with its name.
            const QString form_ = kOpens.value(a->objectName());
            QVERIFY2(!form_.isEmpty(), qPrintable(a->objectName() + " is not in the table of what opens"));
            QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [&](const QString& x) { return isForm(x, form_); }),
                     qPrintable(a->objectName() + " opened " + seen.join(", ") + ", not " + form_));
            // Only prompts added by this command are checked.
            for (qsizetype i = prompts; i < ui.prompts.size(); ++i)
                QVERIFY2(!ui.prompts.at(i).text.contains(QLatin1String("not available")),
                         qPrintable(a->objectName() + ": " + ui.prompts.at(i).text));
            // Any one of these five signs is enough to count the command as having opened
            // something.
            const bool something = !dialogs.isEmpty() || !added.isEmpty() || windowsAfter != windowsBefore ||
                                   ui.opened.size() > opened || form->findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY2(something, qPrintable(a->objectName() + " opened nothing"));
            // Everything is closed and deferred deletes are flushed. Otherwise widgets from this
            // command would still sit in the next command's before-snapshot or sub-window list.
            for (QWidget* w : added)
                w->close();
            for (QMdiSubWindow* w : form->findChild<QMdiArea*>()->subWindowList())
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Every reached action must have a kOpens entry, and kOpens has 40 keys, so this floor
        // requires each listed command to be reached, including the two log items.
        QVERIFY2(triggered >= 40, qPrintable(QString::number(triggered)));
        // Resets the provider held by TListScreen so later tests do not inherit it.
        TListScreen::userAreaProvider() = {};
        form.reset();
    }

    // "Database Build:" is the database's own version; "Exe Build:" the program's.
    void aboutBoxShowsBothBuilds()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture f(folder.path());
        // Sets the database's own version, which the box must show unchanged in DBBuildText.
        f.exec("UPDATE DB_VERSION SET VERSION_NUM = 941");
        TMainForm form;
        form.show();
        form.AppUser->SignedOn = true;
        form.UpdateMenusForSignOn();
        QString caption, version, dbBuild, exeBuild;
        QStringList cut;
        QSize size;
        {
            // Read inside the callback, while the box still exists during the trigger.
            ModalScope modal([&](QDialog& d) {
                if (auto* box = qobject_cast<TAboutBox*>(&d)) {
                    caption = box->windowTitle();
                    version = box->VersionText->text();
                    dbBuild = box->DBBuildText->text();
                    exeBuild = box->findChild<QLabel*>(QStringLiteral("ExeBuild"))->text();
                    size = box->size();
                    // The box is shown only to lay it out, because truncatedTexts measures real
                    // geometry; then it is hidden again.
                    box->show();
                    cut = screenfit::truncatedTexts(box);
                    box->hide();
                }
                return int(QDialog::Rejected);
            });
            // menuAction looks the command up by object name, the same name kMenu uses.
            form.menuAction(QStringLiteral("About1"))->trigger();
        }
        QCOMPARE(caption, QStringLiteral("About \"Quorvane\" Software"));
        QCOMPARE(version, QStringLiteral("2009"));
        // The database label holds only the number, while the exe label carries its own prefix and
        // padding.
        QCOMPARE(dbBuild, QStringLiteral("941"));
        QCOMPARE(exeBuild, QStringLiteral("Exe Build:   942"));
        // Pins the exact dialog size so the truncation check runs on a known layout.
        QCOMPARE(size, QSize(808, 391));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // Nothing may have been reported as an error while the box was built.
        QVERIFY(ui.errors.isEmpty());
    }

    // The e-mail button hands the desktop one encoded mailto: link.
    void supportWindowMailLink()
    {
        RecordingUi ui;
        // Spaces in the subject are percent-encoded as %20, and an empty body parameter is kept.
        QCOMPARE(maker::supportMailUrl().toEncoded(),
                 QByteArray("mailto:support@tarnwick.example?subject=Request%20for%20Help%20with%20Quorvane%20Software"
                            "&body="));
        TTarnwickSupportFrm frm;
        frm.show();
        // Waits until the window is exposed so the truncation check sees laid-out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Tarnwick Software Support"));
        const QStringList cut = screenfit::truncatedTexts(&frm);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("EmailBtn")), Qt::LeftButton);
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("WebBtn")), Qt::LeftButton);
        // Each button hands exactly one URL to the recording UI, mail first and then web, in click
        // order.
        QCOMPARE(ui.opened.size(), qsizetype(2));
        QCOMPARE(ui.opened.at(0), maker::supportMailUrl());
        QCOMPARE(ui.opened.at(1).scheme(), QStringLiteral("https"));
        // Closing through CloseBtn must hide the window.
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("CloseBtn")), Qt::LeftButton);
        QVERIFY(!frm.isVisible());
    }
};

// WM_TEST_MAIN provides the entry point, and the moc include follows because Q_OBJECT is declared
// in this .cpp file.
WM_TEST_MAIN(TestMenuTable)
#include "tst_menu_table.moc"
