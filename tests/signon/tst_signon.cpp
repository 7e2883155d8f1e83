// Signing on: the user lookup with bound values and hashed passwords, the area
// rule, the country wording, and the sign-on command on the main window
// (embedded database; and on the Firebird server when one is provided).
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "IniFile.h"
#include "MainForm.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "PasswordHash.h"
#include "Program.h"
#include "RecordingUi.h"
#include "SignOn.h"
#include "SignOnData.h"
#include "TLoginDlg.h"
#include "WmTest.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// The pair createDatabase gives the database's first user; lookups and sign-ons below use it, and
// the same password typed in other capitals must be refused.
const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("s3cret");

// Answers the "Database Login" dialog with a name and password (or Cancel),
// after checking what it showed.
void answerLogin(const QString& name, const QString& password, bool ok = true)
{
    // The lambda copies name, password and ok because it runs after answerLogin has returned, when
    // the code under test opens its dialog. Each test that signs on installs it again, and
    // cleanupTestCase clears it with an empty handler.
    setModalHandler([=](QDialog& d) {
        // Any dialog other than the login one is rejected unanswered, so an unexpected question
        // closes as Cancel would and the test sees its effect.
        auto* dlg = qobject_cast<TLoginDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        // Typed as a person would: replace what each box holds, then Enter or Escape.
        dlg->show();
        // Both edits open holding eight asterisks (see loginDialogShape); without this clearing,
        // typed text would join that prefill, and a Cancel with an empty name would leave the
        // asterisks in place.
        for (QLineEdit* e : {dlg->edUserName, dlg->edPassword}) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        // Very long names arrive as a paste would.
        const auto type = [](QLineEdit* e, const QString& text) {
            // Names over 200 characters go in with one insert: the 51-character name of
            // overlongNameIsNotFound is still typed key by key, the 1001 and 100000 ones are
            // inserted.
            if (text.size() > 200)
                e->insert(text);
            else
                QTest::keyClicks(e, text);
        };
        type(dlg->edUserName, name);
        type(dlg->edPassword, password);
        // The key ends the dialog, and result() then carries what it did, which the handler hands
        // back as the modal call's result.
        QTest::keyClick(dlg->edPassword, ok ? Qt::Key_Return : Qt::Key_Escape);
        return dlg->result();
    });
}

} // namespace

// One database serves every test; it is created in initTestCase, and tests that point the
// connection elsewhere put where_ back at their end, so later tests find the same users.
class TestSignOn : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Gathers the prompts and errors the code under test would show, and holds the answers it
    // gives to questions; tests clear it just before the call they check.
    RecordingUi ui_;
    // The shared database's location; tests that move the connection restore it from here.
    fb::Location where_;
    // Created in initTestCase and deleted in cleanupTestCase; its queries (qUsers, qTemp and the
    // two area lookups) are passed straight to the signon functions.
    TDM1* dm1_ = nullptr;

    // The data module's main connection; all helpers and lookups go through it, so changing its
    // location moves them all at once.
    Connection& conn() { return *dm1_->dbMain; }
    // Values go in as the statement's named parameters (:N, :P and so on), not into its text.
    int exec(const QString& sql, const QVariantMap& p = {}) { return Dataset::execute(conn(), sql, p); }
    // longestPassword relies on a name with no row reading as empty text here, to add its user
    // only once.
    QString storedPassword(const QString& name)
    {
        return Dataset::scalar(
                   conn(), QStringLiteral("SELECT DB_USER_PASSWORD FROM DB_USERS WHERE DB_USER_NAME = :N"),
                   {{QStringLiteral("N"), name}})
            .toString();
    }
    // Names compare exactly, so 'ALL' and the 'All' row added in initTestCase give two different
    // ids.
    int areaId(const QString& name)
    {
        return Dataset::scalar(conn(), QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = :N"),
                               {{QStringLiteral("N"), name}})
            .toInt();
    }
    // Every user gets level 1 and the same default city. The password is stored as given: callers
    // pass a hash, or clear text to build a legacy row.
    void addUser(const QString& name, const QString& storedPw, int area, const QString& email = {})
    {
        exec(QStringLiteral(
                 "INSERT INTO DB_USERS (DB_USER_ID, DB_USER_NAME, DB_USER_PASSWORD, DB_USER_LEVEL_ID, "
                 "DB_USER_AREA_ID, DB_USER_EMAIL, DB_USER_DEFAULT_CITY) "
                 "VALUES (GEN_ID(GEN_DB_USER_ID, 1), :N, :P, 1, :A, :E, 'Springfield')"),
             {{QStringLiteral("N"), name},
              {QStringLiteral("P"), storedPw},
              {QStringLiteral("A"), area},
              {QStringLiteral("E"), email}});
    }

private slots:
    // Order matters: the program folder and its logo exist before any window is built, and the
    // database exists before the data module is pointed at it.
    void initTestCase()
    {
        // Settings and other standard paths go to Qt's test locations, not to the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        setProgramFolder(dir_.path() + QLatin1Char('/'));
        // The welcome panel's logo, as an installed program folder has it.
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(dir_.filePath(QStringLiteral("wm_logo.bmp")), "BMP"));
        where_.path = dir_.filePath(QStringLiteral("signon.fdb"));
        schema::createDatabase(where_, kAdmin, kAdminPassword);

        dm1_ = new TDM1(this);
        dm1_->dbMain->location = where_;
        dm1_->dbMain->loginPrompt = false;

        // The 'ALL' area comes with createDatabase; a second area spelled 'All' is added so
        // areaRule can show that only the capitals mean every area.
        const int all = areaId(QStringLiteral("ALL"));
        exec(QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (GEN_ID(GEN_AREA_ID, 1), 'All')"));
        const int mixed = areaId(QStringLiteral("All"));
        // Bob and BOB differ only in case and share a password; the lookup of 'bob' must return
        // the row inserted first, told apart by its email.
        addUser(QStringLiteral("Bob"), hashPassword(QStringLiteral("pw")), all,
                QStringLiteral("first@example.org"));
        addUser(QStringLiteral("BOB"), hashPassword(QStringLiteral("pw")), all,
                QStringLiteral("second@example.org"));
        // A quote in both name and password; the lookup must match them as plain text.
        addUser(QStringLiteral("o'brien"), hashPassword(QStringLiteral("q'pw")), all);
        // Placed in the 'All' area, not 'ALL'.
        addUser(QStringLiteral("north"), hashPassword(QStringLiteral("pw")), mixed);
    }

    // The recorder lives as long as the class: each test answers for what it left.
    void cleanup() { ui_.finish(); }
    void cleanupTestCase()
    {
        // The handler goes before the data module is deleted, so nothing left by the last
        // answerLogin can answer a dialog after it.
        setModalHandler({});
        delete dm1_;
    }

    // The dialog as it opens: caption, masked password, pre-filled edits.
    void loginDialogShape()
    {
        // Built and never shown; only its initial widgets are checked.
        TLoginDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Database Login"));
        QCOMPARE(dlg.edPassword->echoMode(), QLineEdit::Password);
        // The mask character depends on the style in use, so it is read from the password edit's
        // own style.
        QCOMPARE(dlg.edPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     dlg.edPassword),
                 int('*'));
        QCOMPARE(dlg.edUserName->text(), QStringLiteral("********"));
        QCOMPARE(dlg.edPassword->text(), QStringLiteral("********"));

        // The developer marker in the current folder fills in the name only.
        const QString saved = QDir::currentPath();
        // The marker is looked for in the current folder, so the test moves there and moves back
        // at the end.
        QVERIFY(QDir::setCurrent(dir_.path()));
        QFile marker(QStringLiteral("HOLLENVAR.TXT"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Built while the marker exists: the name edit gets the fixed name and the password edit
        // starts empty instead of holding asterisks.
        TLoginDlg dev;
        QCOMPARE(dev.edUserName->text(), QStringLiteral("vor"));
        QVERIFY(dev.edPassword->text().isEmpty());
        // Removed before the folder is restored, since the relative name resolves against the
        // current folder.
        QFile::remove(QStringLiteral("HOLLENVAR.TXT"));
        QDir::setCurrent(saved);
    }

    // Rows call lookupUser directly, without the dialog: the name matches in any case, the
    // password only exactly.
    void lookup_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("signedOnAs"); // empty: refused

        QTest::newRow("name in another case") << "ADMIN" << kAdminPassword << kAdmin;
        QTest::newRow("password in another case") << kAdmin << "S3CRET"
                                                  << "";
        QTest::newRow("empty password") << kAdmin << ""
                                        << "";
        QTest::newRow("unknown name") << "nobody" << kAdminPassword << "";
        QTest::newRow("names differing in case: first row wins") << "bob"
                                                                 << "pw"
                                                                 << "Bob";
        QTest::newRow("quote in name and password") << "o'brien"
                                                    << "q'pw"
                                                    << "o'brien";
        QTest::newRow("quote trick") << "' OR '1'='1"
                                     << "' OR '1'='1"
                                     << "";
        // The stored hash itself, read at data time and typed as the password, must be refused; a
        // plain text comparison with the column would accept it.
        QTest::newRow("hash typed as password") << kAdmin << storedPassword(kAdmin) << "";
    }

    void lookup()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedPassword);
        QFETCH(QString, signedOnAs);
        // An empty optional means refused, so it compares as an empty name against the rows that
        // expect no sign-on.
        const auto user = signon::lookupUser(*dm1_->qUsers, typedName, typedPassword);
        QCOMPARE(user ? user->userName : QString(), signedOnAs);
        // Only the 'bob' row checks which of the two case variants came back; its email tells Bob
        // from BOB.
        if (typedName == QLatin1String("bob"))
            QCOMPARE(user->email, QStringLiteral("first@example.org"));
    }

    void storedPasswordsAreHashes()
    {
        const QString stored = storedPassword(kAdmin);
        // The format check alone could pass with the clear password inside it, hence the second
        // check.
        QVERIFY(looksLikeHash(stored));
        QVERIFY(!stored.contains(kAdminPassword));
    }

    // A database from before keeps passwords in clear: the first sign-on that
    // proves one replaces it by its hash.
    void legacyPasswordRehashed()
    {
        // Stored in clear, as a database made before hashing holds it.
        addUser(QStringLiteral("legacy"), QStringLiteral("Plain1"), areaId(QStringLiteral("ALL")));
        // The clear password typed in other capitals fails and leaves the column as it was: only a
        // proven password leads to the rewrite.
        QVERIFY(!signon::lookupUser(*dm1_->qUsers, QStringLiteral("legacy"), QStringLiteral("plain1")));
        QCOMPARE(storedPassword(QStringLiteral("legacy")), QStringLiteral("Plain1"));

        // Name in capitals, right password: the sign-on succeeds and the column now holds a hash
        // of what was typed.
        QVERIFY(signon::lookupUser(*dm1_->qUsers, QStringLiteral("LEGACY"), QStringLiteral("Plain1")));
        const QString stored = storedPassword(QStringLiteral("legacy"));
        QVERIFY(looksLikeHash(stored));
        QVERIFY(verifyPassword(QStringLiteral("Plain1"), stored));
        // After the rewrite the same password still works against the hash and a different one
        // does not.
        QVERIFY(signon::lookupUser(*dm1_->qUsers, QStringLiteral("legacy"), QStringLiteral("Plain1")));
        QVERIFY(!signon::lookupUser(*dm1_->qUsers, QStringLiteral("legacy"), QStringLiteral("Plain2")));
    }

    // A database that refuses the rewrite of a clear password (an older,
    // narrower column) still lets the proven user sign on; the value stays.
    void legacyPasswordRewriteRefused()
    {
        addUser(QStringLiteral("oldtimer"), QStringLiteral("Plain9"), areaId(QStringLiteral("ALL")));
        // The exception and trigger make any update of this one user's row fail.
        conn().executeImmediate(QStringLiteral("CREATE EXCEPTION E_NO_REWRITE 'refused'"));
        conn().executeImmediate(QStringLiteral("CREATE TRIGGER T_NO_REWRITE FOR DB_USERS BEFORE UPDATE AS BEGIN "
                                               "IF (OLD.DB_USER_NAME = 'oldtimer') THEN EXCEPTION E_NO_REWRITE; "
                                               "END"));
        std::optional<signon::UserRow> user;
        QString error;
        // An AppError escaping lookupUser is kept as text and checked only after the trigger and
        // exception are dropped, so a failing check never leaves them in the shared database.
        try {
            user = signon::lookupUser(*dm1_->qUsers, QStringLiteral("oldtimer"), QStringLiteral("Plain9"));
        } catch (const AppError& e) {
            error = e.message();
        }
        conn().executeImmediate(QStringLiteral("DROP TRIGGER T_NO_REWRITE"));
        conn().executeImmediate(QStringLiteral("DROP EXCEPTION E_NO_REWRITE"));
        // The refused rewrite is absorbed: no error, the user signs on, and the column keeps its
        // clear text.
        QCOMPARE(error, QString());
        QVERIFY(user);
        QCOMPARE(user->userName, QStringLiteral("oldtimer"));
        QCOMPARE(storedPassword(QStringLiteral("oldtimer")), QStringLiteral("Plain9"));
        // Password case still counts after the refused rewrite.
        QVERIFY(!signon::lookupUser(*dm1_->qUsers, QStringLiteral("oldtimer"), QStringLiteral("plain9")));
    }

    // Only 'ALL' in capitals means every area; 'All' is one area with its own id.
    void areaRule_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("areaName");
        QTest::addColumn<bool>("everyArea");
        QTest::newRow("ALL") << kAdmin << "ALL" << true;
        QTest::newRow("All is one area") << "north"
                                         << "All" << false;
    }

    void areaRule()
    {
        QFETCH(QString, user);
        QFETCH(QString, areaName);
        QFETCH(bool, everyArea);
        // The user's area id is read first, then that area's name, through the data module's two
        // lookup queries.
        const signon::UserArea area =
            signon::readUserArea(*dm1_->qLookupAreaIDForThisUser, *dm1_->qLookupAreaNameForThisUser, user);
        QCOMPARE(area.name, areaName);
        QCOMPARE(area.id, areaId(areaName));
        // Every area gives the range 0 to 9999999; one area gives a range of just its id, e.g.
        // start and end both equal to the 'All' row's id for north.
        const signon::AreaBounds b = signon::areaBounds(area.id, area.name);
        QCOMPARE(b.start, everyArea ? 0 : area.id);
        QCOMPARE(b.end, everyArea ? 9999999 : area.id);
    }

    // Only 'USA' in exact capitals gets the US wording; 'usa' and an empty country get the
    // province wording.
    void countryWording_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("button");
        QTest::newRow("USA") << "USA"
                             << "State"
                             << "Zip Code"
                             << "Use Default City/State/Zip";
        QTest::newRow("usa") << "usa"
                             << "Province"
                             << "Postal Code"
                             << "Use Default City/Prov/PC";
        QTest::newRow("none") << ""
                              << "Province"
                              << "Postal Code"
                              << "Use Default City/Prov/PC";
    }

    void countryWording()
    {
        QFETCH(QString, country);
        QFETCH(QString, state);
        QFETCH(QString, zip);
        QFETCH(QString, button);
        QCOMPARE(signon::stateCaption(country), state);
        QCOMPARE(signon::zipCaption(country), zip);
        QCOMPARE(signon::defaultAddressCaption(country), button);
    }

    void agencyCountryRead()
    {
        // The country comes back as stored, case kept; createDatabase leaves 'USA'.
        QCOMPARE(signon::readAgencyCountry(*dm1_->qTemp), QStringLiteral("USA"));
        // Changed, then put back to 'USA', which signOnCommand expects of the signed-on user.
        exec(QStringLiteral("UPDATE AGENCY SET AGENCY_COUNTRY = 'usa'"));
        QCOMPARE(signon::readAgencyCountry(*dm1_->qTemp), QStringLiteral("usa"));
        exec(QStringLiteral("UPDATE AGENCY SET AGENCY_COUNTRY = 'USA'"));
    }

    // The sign-on command on the main window, with the dialog answered.
    void signOnCommand()
    {
        // Three sign-ons on one window, in order: Cancel, wrong password, right password; each
        // step starts from the state the one before left.
        TMainForm form;
        QAction* logon = form.menuAction(QStringLiteral("FileLogon"));
        QVERIFY(logon);
        QVERIFY(logon->isVisible());
        // The work menus follow the sign-on; the first menu never does.
        const QStringList workMenus = {QStringLiteral("Setup1"), QStringLiteral("Property1"),
                                       QStringLiteral("Contacts1")};
        // True only when all three work menus exist and match `on` and both mnuSignOn and SignOff1
        // are enabled; a missing menu counts as a mismatch.
        auto workMenusEnabled = [&](bool on) {
            for (const QString& name : workMenus) {
                QAction* a = form.menuAction(name);
                if (!a || a->isEnabled() != on)
                    return false;
            }
            return form.menuAction(QStringLiteral("mnuSignOn"))->isEnabled() &&
                   form.menuAction(QStringLiteral("SignOff1"))->isEnabled();
        };
        QVERIFY(workMenusEnabled(false));

        // Cancel: nothing changes.
        answerLogin({}, {}, false);
        ui_.clear();
        FileLogonExecute(form);
        QVERIFY(!form.AppUser->SignedOn);
        QVERIFY(ui_.prompts.isEmpty() && ui_.errors.isEmpty());

        // Wrong password: the message, still signed off, status cleared.
        answerLogin(kAdmin, QStringLiteral("x"));
        // No clear before this call: the Cancel left no prompts or errors, as just checked.
        FileLogonExecute(form);
        QCOMPARE(ui_.promptTexts(), QStringList{QStringLiteral("Invalid User Name or Password")});
        QVERIFY(!form.AppUser->SignedOn);
        // The please-wait text shown during verification is gone again after the refusal.
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        QVERIFY(logon->isVisible());
        QVERIFY(workMenusEnabled(false));

        // Right password typed with the name in capitals.
        answerLogin(QStringLiteral("ADMIN"), kAdminPassword);
        ui_.clear();
        FileLogonExecute(form);
        QVERIFY(ui_.prompts.isEmpty());
        // Read after the successful sign-on; the checks below look at every text field the user
        // object holds.
        const TAppUser& u = *form.AppUser;
        QVERIFY(u.SignedOn);
        QCOMPARE(u.UserName, kAdmin);
        QCOMPARE(u.AgencyCountry, QStringLiteral("USA"));
        QCOMPARE(form.UserAreaName, QStringLiteral("ALL"));
        QCOMPARE(form.UserAreaID, areaId(QStringLiteral("ALL")));
        // No secret is held by the signed-on user.
        const QString stored = storedPassword(kAdmin);
        for (const QString& field : {u.UserPassword, u.UserName, u.AgencyCountry, u.DefaultCity,
                                     u.DefaultState, u.DefaultZip, u.EMailAddress}) {
            // Neither the encoded-hash marker, the typed password nor the stored hash may appear
            // in any field, UserPassword included.
            QVERIFY(!field.contains(QLatin1String("$argon2")));
            QVERIFY(field != kAdminPassword && field != stored);
        }
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        // Once signed on the sign-on item hides and the work menus open.
        QVERIFY(!logon->isVisible());
        QVERIFY(workMenusEnabled(true));
    }

    // The longest password signs on whole through the real dialog, typed key by
    // key; the 129th key is not taken (the box holds the 128 before it); one
    // character short is refused.
    void longestPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("signedOn");
        // 127 'p' and a final 'q', so a box that dropped the last character would hold all 'p' and
        // fail against the stored hash.
        const QString longest = QString(127, QLatin1Char('p')) + QLatin1Char('q');
        QTest::newRow("128 characters") << longest << 128 << true;
        QTest::newRow("129th not taken") << longest + QLatin1Char('z') << 128 << true;
        // All 'p': differs from the stored password only by its last character, so the invalid
        // prompt is expected.
        QTest::newRow("127 characters") << longest.left(127) << 127 << false;
    }
    void longestPassword()
    {
        QFETCH(QString, typed);
        QFETCH(int, held);
        QFETCH(bool, signedOn);
        const QString longest = QString(127, QLatin1Char('p')) + QLatin1Char('q');
        QCOMPARE(longest.size(), 128);
        // Added on the first row only; later rows find a stored password and skip it.
        if (storedPassword(QStringLiteral("longest")).isEmpty())
            addUser(QStringLiteral("longest"), hashPassword(longest), areaId(QStringLiteral("ALL")));
        TMainForm form;
        QString inBox;
        // The handler types every key, 129 of them in the second row, so the box's own limit
        // decides what it holds; inBox and typed are captured by reference.
        ModalScope answer([&](QDialog& d) {
            auto* dlg = qobject_cast<TLoginDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            for (QLineEdit* e : {dlg->edUserName, dlg->edPassword}) {
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
            }
            QTest::keyClicks(dlg->edUserName, QStringLiteral("longest"));
            QTest::keyClicks(dlg->edPassword, typed);
            // Read before Return, so the check sees what the box held when the dialog was
            // accepted.
            inBox = dlg->edPassword->text();
            QTest::keyClick(dlg->edPassword, Qt::Key_Return);
            return dlg->result();
        });
        ui_.clear();
        FileLogonExecute(form);
        // For the 129-key row held is 128: the 'z' was not taken and the remaining 128 characters
        // sign on.
        QCOMPARE(inBox.size(), held);
        QCOMPARE(inBox, typed.left(held));
        QCOMPARE(form.AppUser->SignedOn, signedOn);
        QCOMPARE(ui_.promptTexts(),
                 signedOn ? QStringList() : QStringList{QStringLiteral("Invalid User Name or Password")});
    }

    // One sign-on at a time: "Sign On" chosen again while the first is being
    // verified (the status line lets events run) opens no second dialog.
    void noSecondSignOnWhileVerifying()
    {
        TMainForm form;
        QAction* logon = form.menuAction(QStringLiteral("FileLogon"));
        // Counts login dialogs opened; a second one opened by the queued trigger would make it 2.
        int shown = 0;
        ModalScope answer([&](QDialog& d) {
            auto* dlg = qobject_cast<TLoginDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            ++shown;
            dlg->show();
            for (QLineEdit* e : {dlg->edUserName, dlg->edPassword}) {
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
            }
            QTest::keyClicks(dlg->edUserName, kAdmin);
            QTest::keyClicks(dlg->edPassword, kAdminPassword);
            // Chosen again at once: it arrives while the first is verified.
            if (shown == 1)
                QTimer::singleShot(0, logon, &QAction::trigger);
            // The queued trigger waits for the event loop, which first turns after this key has
            // accepted the dialog.
            QTest::keyClick(dlg->edPassword, Qt::Key_Return);
            return dlg->result();
        });
        ui_.clear();
        FileLogonExecute(form);
        // Runs whatever is still queued, so a dialog opened late by the trigger would be counted
        // before the check.
        QCoreApplication::processEvents();
        QCOMPARE(shown, 1);
        QVERIFY(form.AppUser->SignedOn);
        QVERIFY(ui_.prompts.isEmpty() && ui_.errors.isEmpty());
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
    }

    // Single-user mode, database file missing at the first sign-on: the
    // question, then a new database with the typed user as its first user.
    void singleUserMissingDatabase_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Btn::No);
        QTest::newRow("Yes") << int(Btn::Yes);
    }

    void singleUserMissingDatabase()
    {
        QFETCH(int, answer);
        // The No row leaves no file, so the Yes row after it starts without one as well.
        const QString path = dir_.filePath(QStringLiteral("wmmain.gdb"));
        // Disconnected first so the new path is used at the next connect; where_ is restored at
        // the end.
        conn().disconnect();
        conn().location.path = path;
        TMainForm form;
        setSingleUserMode(true); // after the window, which decides the mode from its folder
        answerLogin(QStringLiteral("Chief"), QStringLiteral("first-pw"));
        ui_.clear();
        // The one answer given to the missing-database question.
        ui_.answers = {answer};
        FileLogonExecute(form);
        setSingleUserMode(false);

        QCOMPARE(ui_.prompts.size(), 1);
        // The expected text comes from the same function, with the path and the typed name.
        QCOMPARE(ui_.prompts[0].text, schema::missingDatabaseQuestion(path, QStringLiteral("Chief")));
        QVERIFY(ui_.errors.isEmpty());
        // Yes makes the file and signs on; No makes nothing and stays signed off.
        QCOMPARE(QFile::exists(path), answer == Btn::Yes);
        QCOMPARE(form.AppUser->SignedOn, answer == Btn::Yes);
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        if (answer == Btn::Yes) {
            // The owner's alone.
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
            QCOMPARE(form.AppUser->UserName, QStringLiteral("Chief"));
            QCOMPARE(form.UserAreaName, QStringLiteral("ALL"));
            // The first user's password is stored hashed like any other.
            QVERIFY(looksLikeHash(storedPassword(QStringLiteral("Chief"))));
        }
        conn().disconnect();
        conn().location = where_;
    }

    // Without a database the typed pair becomes the first user: the pre-filled
    // text or an empty password is refused before anything is asked or made.
    void singleUserMissingDatabaseNeedsARealPair_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("says");
        QTest::newRow("pre-filled pair") << "********"
                                         << "********"
                                         << "user name";
        QTest::newRow("pre-filled password") << "Chief"
                                             << "********"
                                             << "password";
        QTest::newRow("empty password") << "Chief" << "" << "password";
        QTest::newRow("blank name") << "  " << "pw" << "user name";
    }
    void singleUserMissingDatabaseNeedsARealPair()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, says);
        const QString path = dir_.filePath(QStringLiteral("wmmain.gdb"));
        // Removed first, since the Yes row of singleUserMissingDatabase leaves the file behind.
        QFile::remove(path);
        conn().disconnect();
        conn().location.path = path;
        TMainForm form;
        setSingleUserMode(true);
        answerLogin(name, password);
        ui_.clear();
        FileLogonExecute(form);
        setSingleUserMode(false);
        QCOMPARE(ui_.prompts.size(), 1);
        // The one prompt names what is wrong: 'user name' for the asterisk or blank name,
        // 'password' for the asterisk or empty password.
        QVERIFY2(ui_.prompts[0].text.contains(says), qPrintable(ui_.prompts[0].text));
        // Refused before anything is made: no file appears.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!form.AppUser->SignedOn);
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        conn().location = where_;
    }

    // A name longer than the column is simply not found.
    void overlongNameIsNotFound_data()
    {
        // Lengths from just past the column to a hundred thousand; each must end in the usual
        // refusal, never an error box.
        QTest::addColumn<int>("length");
        QTest::newRow("51") << 51;
        QTest::newRow("1001") << 1001;
        QTest::newRow("100000") << 100000;
    }
    void overlongNameIsNotFound()
    {
        QFETCH(int, length);
        TMainForm form;
        answerLogin(QString(length, QLatin1Char('n')), kAdminPassword);
        ui_.clear();
        FileLogonExecute(form);
        // Any error text is printed when this fails.
        QVERIFY2(ui_.errors.isEmpty(), qPrintable(ui_.errors.join(QLatin1Char('\n'))));
        QCOMPARE(ui_.promptTexts(), QStringList{QStringLiteral("Invalid User Name or Password")});
        QVERIFY(!form.AppUser->SignedOn);
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
    }

    // An unknown name takes about as long as a known one with a wrong password.
    void unknownNameTakesAsLongAsWrongPassword()
    {
        // Interleaved, best of five: other work on the machine slows single runs.
        auto once = [&](const QString& name) {
            QElapsedTimer t;
            t.start();
            signon::lookupUser(*dm1_->qUsers, name, QStringLiteral("wrong"));
            return t.elapsed();
        };
        // Left out of the minimum: the first call may include connecting and cold caches.
        once(kAdmin); // connected and warm
        qint64 known = std::numeric_limits<qint64>::max();
        qint64 unknown = known;
        // Five interleaved pairs, keeping the fastest of each kind.
        for (int i = 0; i < 5; ++i) {
            known = std::min(known, once(kAdmin));
            unknown = std::min(unknown, once(QStringLiteral("nobody")));
        }
        qInfo("wrong password %lld ms, unknown name %lld ms", known, unknown);
        // The unknown name may be at most three times faster: a known name at 90 ms needs the
        // unknown one at 30 ms or more.
        QVERIFY2(unknown * 3 >= known, qPrintable(QStringLiteral("%1 / %2").arg(unknown).arg(known)));
    }

    // A connect that fails: the error box, the please-wait text is cleared, the
    // menus are not touched.
    void connectFailureClearsStatus()
    {
        // Disconnected so the missing path is used at the next connect.
        conn().disconnect();
        conn().location.path = dir_.filePath(QStringLiteral("missing.fdb"));
        TMainForm form;
        answerLogin(kAdmin, kAdminPassword);
        ui_.clear();
        FileLogonExecute(form);
        // Exactly one error box, naming the missing file.
        QCOMPARE(ui_.errors.size(), 1);
        QVERIFY2(ui_.errors.first().contains(QLatin1String("missing.fdb")), qPrintable(ui_.errors.first()));
        QVERIFY(!form.AppUser->SignedOn);
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        QVERIFY(form.menuAction(QStringLiteral("FileLogon"))->isVisible());
        conn().location = where_;

        // Cancelling the server login: silent, otherwise the same.
        conn().loginPrompt = true;
        // With the login prompt on, a dialog hook that returns false acts as a cancelled server
        // login, against the real location restored above.
        conn().loginDialog = [](Connection&) { return false; };
        ui_.clear();
        FileLogonExecute(form);
        QVERIFY(ui_.errors.isEmpty() && ui_.prompts.isEmpty());
        QVERIFY(!form.AppUser->SignedOn);
        QVERIFY(form.lblPropertyLoadingMessage->text().isEmpty());
        // Both put back so later tests connect with no prompt.
        conn().loginPrompt = false;
        conn().loginDialog = nullptr;
    }
};

// A GUI main: these tests build windows and dialogs.
WM_TEST_MAIN(TestSignOn)
#include "tst_signon.moc"
