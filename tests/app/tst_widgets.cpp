/*
 * Qt Test cases for the backup progress window, for slots wrapped by guard, and for the database
 * login dialog. init gives each test a fresh TestProgramFolder and RecordingUi, and tests read the
 * user-facing errors back from rec->errors. cleanup clears the modal handler first, then frees the
 * two in reverse order of creation. The progress window lives in the global BackupMsgDlg, and
 * ProgressWindowScope controls its lifetime: creating a scope makes the window, and leaving the
 * scope must null the pointer again.
 */
#include "BackupMsgDlg.h"
#include "Connection.h"
#include "Errors.h"
#include "Guard.h"
#include "LoginDialog.h"
#include "ScreenFit.h"
#include "ModalRunner.h"
#include "RecordingUi.h"
#include "TestProgramFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <memory>

class TestWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<RecordingUi> rec;

private slots:
    void init()
    {
        folder = std::make_unique<TestProgramFolder>();
        rec = std::make_unique<RecordingUi>();
    }
    void cleanup()
    {
        // The loginDialog handler captures locals of the finished test by reference, so it must
        // not be left installed for the next test.
        setModalHandler({});
        rec.reset();
        folder.reset();
    }

    void progressWindowShowsAndIsFreed()
    {
        QWidget owner;
        {
            ProgressWindowScope scope(&owner);
            QVERIFY(BackupMsgDlg);
            QCOMPARE(scope.window(), BackupMsgDlg);
            QVERIFY(BackupMsgDlg->isVisible()); // shows itself on creation
            QCOMPARE(BackupMsgDlg->size(), QSize(378, 187));
            const QStringList outside = screenfit::controlsOutside(BackupMsgDlg);
            QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
            QVERIFY(BackupMsgDlg->windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(BackupMsgDlg->Panel1->text(), QStringLiteral("Backing up the database..."));
            QCOMPARE(BackupMsgDlg->Panel1->font().family(), QStringLiteral("Georgia"));
            QVERIFY(BackupMsgDlg->Panel1->font().bold());
            QVERIFY(BackupMsgDlg->Animate1->isRunning());
            QCOMPARE(BackupMsgDlg->StatusBar1->currentMessage(), QString());
            // No button unless the operation offers a Cancel; then it shows and fits.
            for (QPushButton* b : BackupMsgDlg->findChildren<QPushButton*>())
                QVERIFY(b->isHidden());
            // Offering a cancel shows btnCancel and makes the window modal, and the window must
            // still fit on screen with the button visible.
            bool cancelled = false;
            BackupMsgDlg->offerCancel([&] { cancelled = true; });
            QVERIFY(!BackupMsgDlg->btnCancel->isHidden());
            QVERIFY(BackupMsgDlg->isModal());
            QVERIFY2(screenfit::controlsOutside(BackupMsgDlg).isEmpty(),
                     qPrintable(screenfit::controlsOutside(BackupMsgDlg).join('\n')));
            // Escape on the modal window runs the cancel callback; afterwards btnCancel stays
            // disabled.
            QTest::keyClick(BackupMsgDlg, Qt::Key_Escape);
            QVERIFY(cancelled);
            QVERIFY(!BackupMsgDlg->btnCancel->isEnabled());
            BackupMsgDlg->Panel1->setText(QStringLiteral("Sending the CPTED report ..."));
        }
        QVERIFY(!BackupMsgDlg);
    }

    void progressWindowFreedWhenTheOperationFails()
    {
        QWidget owner;
        // guarded returns false when the body throws. The AppError message is recorded with a full
        // stop added, so "gbak failed" becomes "gbak failed.".
        const bool ok = guarded([&] {
            ProgressWindowScope scope(&owner);
            throw AppError(QStringLiteral("gbak failed"));
        });
        QVERIFY(!ok);
        QVERIFY(!BackupMsgDlg);
        QCOMPARE(rec->errors, QStringList{"gbak failed."});
        // A window made after a failure shows the default text again, not text left over from an
        // earlier window.
        ProgressWindowScope next(&owner); // a fresh one
        QVERIFY(BackupMsgDlg);
        QCOMPARE(BackupMsgDlg->Panel1->text(), QStringLiteral("Backing up the database..."));
    }

    void atMostOneProgressWindow()
    {
        QWidget owner;
        {
            ProgressWindowScope outer(&owner);
            {
                // A nested scope does not add a second dialog under owner.
                ProgressWindowScope inner(&owner);
                QCOMPARE(owner.findChildren<TBackupMsgDlg*>().size(), 1);
            }
            // The inner scope's end clears BackupMsgDlg even though the outer scope is still
            // alive.
            QVERIFY(!BackupMsgDlg);
        }
        QVERIFY(owner.findChildren<TBackupMsgDlg*>().isEmpty()); // none left behind
    }

    void guardedSlots()
    {
        QPushButton b;
        int calls = 0;
        // guard catches what the slot throws and records it, so each click adds one error.
        QObject::connect(&b, &QPushButton::clicked, &b, guard([&] {
            ++calls;
            throw AppError(QStringLiteral("Cannot do that"));
        }));
        // Abort is swallowed without a record. This is why two clicks give exactly two errors and
        // not four.
        QObject::connect(&b, &QPushButton::clicked, &b, guard([&](bool) { throw Abort(); }));
        b.click();
        b.click();
        QCOMPARE(calls, 2);
        QCOMPARE(rec->errors, (QStringList{"Cannot do that.", "Cannot do that."}));
    }

    void loginDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void loginDialog()
    {
        QFETCH(bool, accept);
        Connection c(QStringLiteral("logintest"));
        c.location.user = QStringLiteral("SYSDBA");
        QString shownUser;
        // The handler stands in for exec() and returns the dialog's result code.
        setModalHandler([&](QDialog& d) {
            auto& dlg = static_cast<TDatabaseLoginDlg&>(d);
            shownUser = dlg.edUserName->text();
            // QCOMPARE and QVERIFY return from the function they sit in, and this handler must
            // return an int. Each check therefore runs inside its own immediately invoked void
            // lambda.
            [&] { QCOMPARE(dlg.windowTitle(), QStringLiteral("Database Login")); }();
            [&] { QCOMPARE(dlg.edPassword->echoMode(), QLineEdit::Password); }();
            dlg.show();
            const QStringList outside = screenfit::controlsOutside(&dlg);
            [&] { QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n'))); }();
            dlg.edUserName->setText(QStringLiteral("ADMIN"));
            dlg.edPassword->setText(QStringLiteral("typed"));
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        // Accepting copies the typed user and password into c.location. Rejecting leaves the user
        // as SYSDBA and the password empty.
        QCOMPARE(databaseLoginDialog(c), accept);
        QCOMPARE(shownUser, QStringLiteral("SYSDBA"));
        QCOMPARE(c.location.user, accept ? QStringLiteral("ADMIN") : QStringLiteral("SYSDBA"));
        QCOMPARE(c.location.password, accept ? QStringLiteral("typed") : QString());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
