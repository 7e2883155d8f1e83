/*
 * Drives the e-mail list screens through their real widgets against a test database, and records
 * what they show, save and send. Each test installs a ModalScope callback before the call that
 * opens a dialog. That callback then stands in for the user while the dialog is modal and returns
 * the dialog's result. RecordingUi captures error messages and opened URLs, and it answers file
 * prompts from its queued names, so nothing reaches a real desktop. The menu test reads addresses
 * from ENTITY rows; the mailto test checks how the memo text is encoded; the dialog test checks
 * captions and the joined address text.
 */
#include "DbFixture.h"
#include "MainForm.h"
#include "MenuProperty.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "TEmailListDlg.h"
#include "TEmailListFrm.h"
#include "TestProgramFolder.h"
#include "TrptPropertyLabels.h"
#include "WmTest.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Inserts one person row with both e-mail columns bound as given; a default-constructed QVariant
// is how these tests ask for a database null rather than an empty string.
void addEntity(DbFixture& db, int id, const QVariant& email1, const QVariant& email2)
{
    db.exec("INSERT INTO ENTITY (ENTITY_ID, LAST_OR_COMPANY_NAME, ENTITY_EMAIL1, ENTITY_EMAIL2) "
            "VALUES (:ID, 'Name', :E1, :E2)",
            {{"ID", id}, {"E1", email1}, {"E2", email2}});
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable or absent file yields the "<missing>" marker, so a failed comparison shows
    // that nothing was written instead of an empty difference.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

class TestEmailLists : public QObject {
    Q_OBJECT
private slots:
    // The menu's e-mail list: every address of the people table, as the rows come.
    void emailListFromTheMenu()
    {
        RecordingUi ui;
        TestProgramFolder folder;
        folder.writeLogo();
        DbFixture db(folder.path());
        // Default-constructed, so it binds as a null column value in addEntity.
        const QVariant null;
        // Six rows cover each case: the expected list is row 1's two addresses, row 3's second,
        // row 4's first and row 6's first, i.e. five lines with the duplicate kept and rows 2 and
        // 5 contributing nothing.
        addEntity(db, 1, "first@a.example", "second@a.example");  // both, the first first
        addEntity(db, 2, "", "");                                   // empty strings: nothing
        addEntity(db, 3, null, "only2@b.example");
        addEntity(db, 4, "jörg@c.example", null);
        addEntity(db, 5, null, null);                               // not selected
        addEntity(db, 6, "first@a.example", "");                    // repeats stay

        auto form = std::make_unique<TMainForm>();
        form->show();
        form->AppUser->SignedOn = true;
        // The menus are rebuilt after sign-on is set; the e-mail item exists but stays hidden, so
        // the test triggers it directly rather than clicking.
        form->UpdateMenusForSignOn();
        QAction* item = form->menuAction("EmailLists1");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("E-mail Lists"));
        QVERIFY(!item->isVisible());

        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("addresses.txt"));
        QStringList shown;
        QString caption;
        QSize size;
        // Dialogs other than the list form are rejected at once, so only TEmailListFrm is driven
        // here.
        ModalScope modal([&](QDialog& d) {
            auto* f = qobject_cast<TEmailListFrm*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            // Shown first so the captured title and size are those of a laid-out window.
            d.show();
            caption = d.windowTitle();
            size = d.size();
            shown = f->Memo1->toPlainText().split('\n');
            // The user's edit is saved with the list.
            f->Memo1->moveCursor(QTextCursor::End);
            QTest::keyClick(f->Memo1, Qt::Key_Return);
            QTest::keyClicks(f->Memo1, "added@d.example");
            // The queued name answers the save prompt opened by the next click on BitBtn2.
            ui.files << saved;
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            // A folder that does not exist: the standard error, the list stays.
            ui.files << dir.filePath(QStringLiteral("no/such/folder/list.txt"));
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            return d.result();
        });
        item->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(caption, QStringLiteral("eMail List"));
        QCOMPARE(size, QSize(676, 491));
        QCOMPARE(shown, (QStringList{"first@a.example", "second@a.example", "only2@b.example", "jörg@c.example",
                                     "first@a.example"}));
        // Every line, including the added one, ends with a newline, and the content is compared as
        // UTF-8 bytes so the non-ASCII address is checked exactly.
        QCOMPARE(readFile(saved), QStringLiteral("first@a.example\nsecond@a.example\nonly2@b.example\n"
                                                 "jörg@c.example\nfirst@a.example\nadded@d.example\n")
                                      .toUtf8());
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].startsWith(QStringLiteral("Cannot create file \"")), qPrintable(ui.errors[0]));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
        QVERIFY(findChildren<TEmailListFrm*>().isEmpty());

        // The hidden "Labels" command opens the labels screen as a child window.
        QAction* labels = form->menuAction("Labels1");
        QVERIFY(labels);
        QVERIFY(!labels->isVisible());
        QCOMPARE(labels->text(), QStringLiteral("Labels"));
        // The item is hidden, so it is triggered directly; rptPropertyLabels must then be a
        // maximised sub-window of the MDI area.
        labels->trigger();
        QVERIFY(rptPropertyLabels);
        QVERIFY(form->mdiArea()->subWindowList().contains(rptPropertyLabels));
        QVERIFY(rptPropertyLabels->isMaximized());
        QTest::mouseClick(rptPropertyLabels->btnClose, Qt::LeftButton);
        // Closing schedules deletion; after flushing it the global pointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!rptPropertyLabels);
        // Destroys the main form inside the test rather than at function exit after other locals.
        form.reset();
    }

    // What the export hands the mail program: the memo as the recipients only.
    void mailtoLink_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("url");
        // Each row pairs typed memo text with the exact encoded URL; spaces become %20, and a
        // literal '?', newline, '%' and '#' are escaped as %3F, %0A, %25 and %23, so the memo
        // always stays in the path and the query is only the empty subject and body.
        QTest::newRow("three addresses") << "a@x.example, b@y.example, c@z.example"
                                         << "mailto:a@x.example,%20b@y.example,%20c@z.example?subject=&body=";
        QTest::newRow("no addresses") << "No E-Mails Available in Selected List."
                                      << "mailto:No%20E-Mails%20Available%20in%20Selected%20List.?subject=&body=";
        QTest::newRow("query in the text") << "a@x.example?cc=boss@y.example&body=hi"
                                           << "mailto:a@x.example%3Fcc=boss@y.example&body=hi?subject=&body=";
        QTest::newRow("line breaks") << "a@x.example\nBcc: c@z.example"
                                     << "mailto:a@x.example%0ABcc:%20c@z.example?subject=&body=";
        QTest::newRow("percent and hash") << "a%40x@y.example#frag" << "mailto:a%2540x@y.example%23frag?subject=&body=";
    }
    void mailtoLink()
    {
        QFETCH(QString, memo);
        QFETCH(QString, url);
        RecordingUi ui;
        // The user may edit the text before the export; what it holds then is sent.
        ModalScope modal([&](QDialog& d) {
            auto* dlg = qobject_cast<TEmailListDlg*>(&d);
            showModal(d);
            // Clicking the viewport gives the memo focus; Ctrl+A then Delete empties it before
            // typing.
            QTest::mouseClick(dlg->Memo1->viewport(), Qt::LeftButton);
            QTest::keyClick(dlg->Memo1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dlg->Memo1, Qt::Key_Delete);
            for (const QString& line : memo.split('\n')) {
                // Return is pressed only between lines, so a single-line memo gets no line break
                // and a two-line one gets exactly one.
                if (!dlg->Memo1->toPlainText().isEmpty())
                    QTest::keyClick(dlg->Memo1, Qt::Key_Return);
                QTest::keyClicks(dlg->Memo1, line);
            }
            QTest::mouseClick(dlg->BitBtn4, Qt::LeftButton);
            // QVERIFY returns from the enclosing function, which cannot compile inside a callback
            // that returns int, so it is wrapped in its own void lambda.
            [&] { QVERIFY(d.isVisible()); }(); // the export leaves the list open
            QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
            return d.result();
        });
        TEmailListDlg::Show(TEmailListDlg::joinAddresses({}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ui.opened.size(), 1);
        const QUrl sent = ui.opened[0];
        QCOMPARE(QString::fromUtf8(sent.toEncoded()), url);
        QCOMPARE(sent.query(), QStringLiteral("subject=&body="));
        QCOMPARE(sent.path(QUrl::FullyDecoded), memo);
    }

    void emailDialog()
    {
        RecordingUi ui;
        // An empty list yields the placeholder sentence; otherwise addresses are joined with a
        // comma and a space.
        QCOMPARE(TEmailListDlg::joinAddresses({}), QStringLiteral("No E-Mails Available in Selected List."));
        QCOMPARE(TEmailListDlg::joinAddresses({"a@x.example", "b@y.example"}), QStringLiteral("a@x.example, b@y.example"));
        QString caption, label, text;
        ModalScope modal([&](QDialog& d) {
            auto* dlg = qobject_cast<TEmailListDlg*>(&d);
            d.show();
            caption = d.windowTitle();
            label = dlg->Label1->text();
            text = dlg->Memo1->toPlainText();
            // Escape closes the dialog without export, so ui.opened must stay empty.
            QTest::keyClick(&d, Qt::Key_Escape);  // closes, sends nothing
            return d.result();
        });
        TEmailListDlg::Show(QStringLiteral("a@x.example, b@y.example"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(caption, QStringLiteral("E-Mail List"));
        QCOMPARE(label, QStringLiteral("  You can highlight/copy/paste these below into your E-Mail program  "));
        QCOMPARE(text, QStringLiteral("a@x.example, b@y.example"));
        QVERIFY(ui.opened.isEmpty());
    }

private:
    // Hides QObject::findChildren and searches only top-level widgets; T must be a pointer type
    // for qobject_cast, and an empty result means no such window remains.
    template <class T>
    static QList<T> findChildren()
    {
        QList<T> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T>(w))
                all << t;
        return all;
    }
};

WM_TEST_MAIN(TestEmailLists)
#include "tst_email_lists.moc"
