// The administration screens of the "Setup" menu, used as a person does: the
// agency record with its logo, the authorized users with their hashed
// passwords, and the property defaults.
#include "AdminTestKit.h"

class TestAdminScreens : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        logged().clear();
        previousHandler = qInstallMessageHandler(recordMessage);
    }
    void cleanup() { qInstallMessageHandler(previousHandler); }

    // The "Setup" menu's rows in order, "Default Settings" hidden; each screen
    // opens maximised over the hidden welcome panel with the cursor in its first
    // field, fits the smallest main window and shows the welcome panel again
    // when it closes.
    void setupMenuOpensEachScreen()
    {
        Admin a;
        QStringList shown;
        QStringList hidden;
        for (QAction* act : a.form->findChild<QMenu*>("Setup1")->actions())
            (act->isVisible() ? shown : hidden) << act->text();
        QCOMPARE(shown.mid(0, 1), QStringList{"Your Agency Information"});
        QCOMPARE(shown.last(), QString("Authorized Users"));
        QCOMPARE(shown.size(), 8);
        QCOMPARE(hidden, QStringList{"Default Settings"});

        const struct {
            const char* item;
            std::function<QMdiSubWindow*()> instance;
            const char* caption;
            const char* firstField;
        } screens[] = {
            {"InitialInstall1", [] { return static_cast<QMdiSubWindow*>(AgencyFrm); }, "Your Agency Information",
             "edAgencyName"},
            {"AuthorizedUsers2", [] { return static_cast<QMdiSubWindow*>(AuthUsersFrm); }, "Authorized Users ",
             "IB_Grid1"},
            {"DefaultSettings2", [] { return static_cast<QMdiSubWindow*>(DefaultPropertySettingsFrm); },
             "Property Default Settings", "edDefaultCity"},
        };
        for (const auto& s : screens) {
            a.trigger(s.item);
            QMdiSubWindow* w = s.instance();
            QVERIFY2(w, s.item);
            QCOMPARE(w->windowTitle(), QString(s.caption));
            QVERIFY(w->isMaximized());
            QVERIFY(!a.form->Panel1->isVisible());
            QWidget* focus = QApplication::focusWidget();
            QCOMPARE(focus ? focus->objectName() : QString(), QString(s.firstField));
            const QStringList outside = screenfit::controlsOutside(w);
            QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
            const QStringList cut = screenfit::truncatedTexts(w);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            // Every column of the users' grid in view, the last one too.
            if (auto* users = qobject_cast<TAuthUsersFrm*>(w)) {
                QStringList titles;
                QAbstractItemModel* m = users->IB_Grid1->model();
                for (int c = 0; c < m->columnCount(); ++c)
                    if (!users->IB_Grid1->isColumnHidden(c))
                        titles << m->headerData(c, Qt::Horizontal).toString();
                QCOMPARE(titles.size(), 8);
                const QStringList away = screenfit::columnsOutOfView(users->IB_Grid1, titles);
                QVERIFY2(away.isEmpty(), qPrintable(away.join('\n')));
            }
            a.trigger(s.item); // brought back, not a second one
            QCOMPARE(s.instance(), w);
            QCOMPARE(a.form->mdiArea()->subWindowList().size(), 1);
            w->close();
            flushDeletes();
            QVERIFY(!s.instance());
            QVERIFY(a.form->Panel1->isVisible());
        }
        QVERIFY(a.ui.errors.isEmpty());
    }

    // A user added on the screen with a password signs on with it; a new
    // password typed twice replaces it; an empty box leaves it.
    void userAddedSignsOnAndPasswordChanges()
    {
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        QVERIFY(s);
        QCOMPARE(s->panelCaption(), QString("Authorized Users"));
        QCOMPARE(s->btnNewClose->x(), s->Panel1->width() - s->btnNewClose->width() - 50);
        DatasetModel* m = s->IB_Grid1->datasetModel();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({" User Name", " User Password", " User Level ", "User Area Name", "User E-Mail ",
                                      " User Default City", "User Default State/Prov", " User Default Zip/PC"}));
        QCOMPARE(s->edNewPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(s->edNewPasswordAgain->echoMode(), QLineEdit::Password);

        click(s->btnAddNewUser);
        QCOMPARE(s->IB_Query1->state(), Dataset::Insert);
        // The cursor is in the new user's name cell, open for typing.
        QWidget* cellEditor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(cellEditor) && s->IB_Grid1->isAncestorOf(cellEditor));
        QCOMPARE(s->IB_Grid1->currentIndex().column(), m->modelColumn("DB_USER_NAME"));
        typeIntoCell(s->IB_Grid1, "DB_USER_NAME", "carol");
        chooseInCell(s->IB_Grid1, "DB_USER_AREA_NAME", "AAA North");
        typePasswords(s, "first pw", "first pw");
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(s->IB_Query1->state(), Dataset::Browse);
        QCOMPARE(a.scalar("SELECT DB_USER_AREA_ID FROM DB_USERS WHERE DB_USER_NAME = 'carol'").toInt(), 902);
        const QString firstHash = storedHash(a, "carol");
        QVERIFY(looksLikeHash(firstHash));
        QVERIFY(signsOn("carol", "first pw"));
        QCOMPARE(s->IB_Query1->asString("DB_USER_PASSWORD_SET"), QString("(set)"));
        QVERIFY(s->edNewPassword->text().isEmpty());

        // Changed: the old one is refused, the new one signs on.
        clickUser(s, "carol");
        typePasswords(s, "second pw", "second pw");
        QCOMPARE(s->IB_Query1->state(), Dataset::Edit);
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QVERIFY(!signsOn("carol", "first pw"));
        QVERIFY(signsOn("carol", "second pw"));

        // Another column changed with the boxes empty: the password stays.
        const QString secondHash = storedHash(a, "carol");
        typeIntoCell(s->IB_Grid1, "DB_USER_EMAIL", "carol@example.org");
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(storedHash(a, "carol"), secondHash);
        QCOMPARE(a.scalar("SELECT DB_USER_EMAIL FROM DB_USERS WHERE DB_USER_NAME = 'carol'").toString(),
                 QString("carol@example.org"));

        // Nothing shows a password or a hash, and nothing logs one.
        const QStringList hashes{firstHash, secondHash, storedHash(a, "admin"), storedHash(a, "dora")};
        const QStringList secrets = QStringList{"first pw", "second pw"} + hashes;
        for (const QString& t : shownTexts(s) + logged())
            for (const QString& secret : secrets)
                QVERIFY2(!t.contains(secret), qPrintable(t));
        QVERIFY(a.ui.errors.isEmpty());
    }

    // A password longer than the boxes take: the users screen and the sign-on
    // box take the same part of it, so the new user signs on with what was typed.
    void longPasswordSignsOn()
    {
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        QVERIFY(s);
        click(s->btnAddNewUser);
        typeIntoCell(s->IB_Grid1, "DB_USER_NAME", "longpw");
        chooseInCell(s->IB_Grid1, "DB_USER_AREA_NAME", "AAA North");
        const QString pw = QString(100, 'x') + QString(60, 'y');
        typePasswords(s, pw, pw);
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(s->IB_Query1->state(), Dataset::Browse);
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('\n')));

        ModalScope answer([&](QDialog& d) {
            auto* dlg = qobject_cast<TLoginDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            retype(dlg->edUserName, "longpw");
            retype(dlg->edPassword, pw);
            QTest::keyClick(dlg->edPassword, Qt::Key_Return);
            return dlg->result();
        });
        FileLogonExecute(*a.form);
        QVERIFY2(a.ui.prompts.isEmpty(), qPrintable(a.ui.promptTexts().join('\n')));
        QVERIFY(a.form->AppUser->SignedOn);
        QCOMPARE(a.form->AppUser->UserName, QString("longpw"));
    }

    // What the user is told, and what stays, when a row cannot be saved.
    void refusedPasswordsAndNames_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("new user without a password") << true << "erin" << "" << "" << "A new user needs a password";
        QTest::newRow("passwords differ") << true << "erin" << "one" << "two" << "The two new passwords differ";
        QTest::newRow("second box only") << false << "" << "" << "x" << "The two new passwords differ";
        QTest::newRow("new name differing in case") << true << "ADMIN" << "pw" << "pw" << "Another user already has";
        QTest::newRow("renamed to another's name") << false << "Dora" << "" << "" << "Another user already has";
    }
    void refusedPasswordsAndNames()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        const QString adminHash = storedHash(a, "admin");
        const int users = a.scalar("SELECT COUNT(*) FROM DB_USERS").toInt();
        if (newRow) {
            click(s->btnAddNewUser);
            chooseInCell(s->IB_Grid1, "DB_USER_AREA_NAME", "AAB South");
        } else {
            clickUser(s, "admin");
        }
        if (!name.isEmpty())
            typeIntoCell(s->IB_Grid1, "DB_USER_NAME", name);
        typePasswords(s, password, again);
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(a.ui.errors.size(), 1);
        QVERIFY2(a.ui.errors[0].startsWith(message), qPrintable(a.ui.errors[0]));
        // Nothing saved; the row stays in edit with what was typed.
        QVERIFY(s->IB_Query1->isEditing());
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DB_USERS").toInt(), users);
        QCOMPARE(storedHash(a, "admin"), adminHash);
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DB_USERS WHERE DB_USER_NAME = 'admin'").toInt(), 1);
        if (!name.isEmpty())
            QCOMPARE(s->IB_Query1->asString("DB_USER_NAME"), name);
        QCOMPARE(s->edNewPasswordAgain->text(), again);
        // Escape cancels the row and empties the boxes.
        QTest::keyClick(s->IB_Grid1, Qt::Key_Escape);
        QVERIFY(!s->IB_Query1->isEditing());
        QVERIFY(s->edNewPassword->text().isEmpty() && s->edNewPasswordAgain->text().isEmpty());
    }

    // A new password typed is a change of the row: saved by the post button,
    // by moving to another row or by closing the screen, it signs on.
    void typedPasswordIsSaved_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("Save") << "save";
        QTest::newRow("another row") << "row";
        QTest::newRow("Close") << "close";
    }
    void typedPasswordIsSaved()
    {
        QFETCH(QString, leave);
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        clickUser(s, "dora");
        typePasswords(s, "dora-new-pw", "dora-new-pw");
        if (leave == "save") {
            click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        } else if (leave == "row") {
            clickUser(s, "admin");
        } else {
            click(s->btnNewClose);
            flushDeletes();
            QVERIFY(!AuthUsersFrm);
        }
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('|')));
        QVERIFY(signsOn("dora", "dora-new-pw"));
        QVERIFY(!signsOn("dora", "dora-pw"));
        if (AuthUsersFrm) {
            QVERIFY(!s->IB_Query1->isEditing());
            QVERIFY(s->edNewPassword->text().isEmpty() && s->edNewPasswordAgain->text().isEmpty());
        }
    }

    // Only the signed-on user's own row changes the session's default city,
    // state and zip.
    void ownRowAloneChangesTheSessionDefaults()
    {
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        clickUser(s, "dora");
        typeIntoCell(s->IB_Grid1, "DB_USER_DEFAULT_CITY", "Elsewhere");
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(a.scalar("SELECT DB_USER_DEFAULT_CITY FROM DB_USERS WHERE DB_USER_NAME = 'dora'").toString(),
                 QString("Elsewhere"));
        QCOMPARE(a.form->AppUser->DefaultCity, QString("Adminton"));

        clickUser(s, "admin");
        typeIntoCell(s->IB_Grid1, "DB_USER_DEFAULT_CITY", "Newtown");
        typeIntoCell(s->IB_Grid1, "DB_USER_DEFAULT_STATE", "NS");
        typeIntoCell(s->IB_Grid1, "DB_USER_DEFAULT_ZIP", "12345");
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(a.form->AppUser->DefaultCity, QString("Newtown"));
        QCOMPARE(a.form->AppUser->DefaultState, QString("NS"));
        QCOMPARE(a.form->AppUser->DefaultZip, QString("12345"));
        QVERIFY(a.ui.errors.isEmpty());
    }

    // Deleting asks first; the signed-on user and the last user stay.
    void deletingUsers()
    {
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        QToolButton* del = s->IB_UpdateBar1->button(DbUpdateBar::Delete);

        clickUser(s, "admin");
        click(del);
        QCOMPARE(a.ui.promptTexts(), QStringList{"Delete this Authorized User?"});
        QCOMPARE(a.ui.errors.size(), 1);
        QVERIFY2(a.ui.errors[0].startsWith("You are signed on as \"admin\""), qPrintable(a.ui.errors[0]));
        a.ui.clear();

        clickUser(s, "dora");
        a.ui.answers << Btn::No;
        click(del);
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DB_USERS").toInt(), 2);
        click(del);
        QCOMPARE(a.ui.promptTexts().size(), 2);
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DB_USERS").toInt(), 1);

        // The session's user is gone from the table (as after a restore): the
        // last user is kept all the same.
        a.form->AppUser->UserName = "ghost";
        clickUser(s, "admin");
        click(del);
        QCOMPARE(a.ui.promptTexts().size(), 3);
        QCOMPARE(a.ui.errors.size(), 1);
        QVERIFY2(a.ui.errors[0].startsWith("The last authorized user cannot be deleted"), qPrintable(a.ui.errors[0]));
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DB_USERS").toInt(), 1);
    }

    // A click on the user-name title orders the list, descending on the next click.
    void nameTitleOrdersTheList()
    {
        Admin a;
        a.trigger("AuthorizedUsers2");
        TAuthUsersFrm* s = AuthUsersFrm;
        DbGrid* g = s->IB_Grid1;
        QHeaderView* h = g->horizontalHeader();
        const int col = g->datasetModel()->modelColumn("DB_USER_NAME");
        const auto names = [s] {
            QStringList n;
            for (int r = 0; r < s->IB_Query1->recordCount(); ++r)
                n << s->IB_Query1->rowValue(r, "DB_USER_NAME").toString();
            return n;
        };
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 20, 5));
        QCOMPARE(names(), QStringList({"admin", "dora"}));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 20, 5));
        QCOMPARE(names(), QStringList({"dora", "admin"}));
        QVERIFY(a.ui.errors.isEmpty());
    }

    // Closing the users screen reads an open property list anew.
    void closingUsersReReadsThePropertyList()
    {
        Admin a;
        a.f->addProperty("Aspen Court");
        a.f->openProperty(a.f->addProperty("Birch Court"));
        a.trigger("AuthorizedUsers2");
        a.f->addProperty("Cedar Court");
        Dataset& props = a.f->q("qProperty");
        QCOMPARE(props.findRow("PROPERTY_NAME", "Cedar Court"), -1);
        click(AuthUsersFrm->btnNewClose);
        flushDeletes();
        QVERIFY(!AuthUsersFrm);
        QVERIFY(props.isOpen());
        QVERIFY(props.findRow("PROPERTY_NAME", "Cedar Court") >= 0);
        QVERIFY(a.ui.errors.isEmpty());
    }

    // The country typed and posted sets the wording at once: "USA" exactly gives
    // the state and zip code, anything else the province and postal code.
    void agencyCountryWording_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");
        QTest::newRow("USA") << "USA" << "State" << "Zip Code";
        QTest::newRow("Canada") << "Canada" << "Province" << "Postal Code";
        QTest::newRow("usa") << "usa" << "Province" << "Postal Code";
        QTest::newRow("USA and a blank") << "USA " << "Province" << "Postal Code";
        QTest::newRow("free text") << "Wales" << "Province" << "Postal Code";
    }
    void agencyCountryWording()
    {
        QFETCH(QString, country);
        QFETCH(QString, state);
        QFETCH(QString, zip);
        Admin a;
        a.f->exec("UPDATE AGENCY SET AGENCY_COUNTRY = 'Japan' WHERE AGENCY_ID = 1");
        a.form->LoadAgencyCountry();
        a.trigger("InitialInstall1");
        TAgencyFrm* s = AgencyFrm;
        QCOMPARE(s->lblAgencyState->text(), QString("Province"));
        QCOMPARE(s->cbAgencyCountry->count(), 8);
        QCOMPARE(s->cbAgencyCountry->itemText(7), QString("Afghanistan"));
        retype(s->edAgencyName, "Northvale Police");
        retype(s->cbAgencyCountry->lineEdit(), country);
        click(s->IB_UpdateBar1->button(DbUpdateBar::Post));
        QCOMPARE(a.scalar("SELECT AGENCY_COUNTRY FROM AGENCY WHERE AGENCY_ID = 1").toString(), country);
        QCOMPARE(a.scalar("SELECT AGENCY_NAME FROM AGENCY WHERE AGENCY_ID = 1").toString(),
                 QString("Northvale Police"));
        QCOMPARE(a.form->AppUser->AgencyCountry, country);
        QCOMPARE(s->lblAgencyState->text(), state);
        QCOMPARE(s->lblAgencyZip->text(), zip);
        QVERIFY(a.ui.errors.isEmpty());
    }

    // Escape on "Your Agency Information" after two fields were typed and left:
    // the screen's Close, which saves them; the row's other fields are never
    // wiped and the screen does not stay behind.
    void escapeLeavesWithWhatWasTyped()
    {
        Admin a;
        a.trigger("InitialInstall1");
        TAgencyFrm* s = AgencyFrm;
        QVERIFY(s);
        // Typed at once, as the screen opens: every key reaches the name.
        QTest::keyClicks(QApplication::focusWidget(), "Northvale Police");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        retype(s->edAgencyCity, "Northvale");
        QTest::keyClick(s->edAgencyCity, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!AgencyFrm);
        QCOMPARE(a.scalar("SELECT AGENCY_NAME || '/' || AGENCY_CITY FROM AGENCY WHERE AGENCY_ID = 1").toString(),
                 QString("Northvale Police/Northvale"));
        QVERIFY(a.ui.prompts.isEmpty() && a.ui.errors.isEmpty());
    }

    // A 500 by 500 logo is saved unchanged and shown centred and cut by the
    // screen's and the welcome panel's frames; what is not a bitmap, or is out
    // of bounds, is refused and the old logo stays byte for byte.
    void logoRoundTrip()
    {
        Admin a;
        QImage big(500, 500, QImage::Format_RGB32);
        big.fill(Qt::red);
        for (int y = 60; y < 440; ++y)
            for (int x = 60; x < 440; ++x)
                big.setPixel(x, y, qRgb(0, 0, 255));
        const QByteArray bigBytes = bitmapBytes(big);
        const QString bigFile = a.folder.file("big-logo.bmp");
        a.folder.write("big-logo.bmp", bigBytes);

        a.trigger("InitialInstall1");
        TAgencyFrm* s = AgencyFrm;
        QCOMPARE(s->Image1->size(), QSize(375, 320));

        // A top-down bitmap (negative height) is a picture like any other.
        QImage stripes(30, 20, QImage::Format_RGB32);
        stripes.fill(Qt::red);
        for (int x = 0; x < 30; ++x)
            stripes.setPixel(x, 0, qRgb(0, 255, 0));
        QByteArray topDown = bitmapBytes(stripes); // rows stored bottom first...
        put32(topDown, 22, -20);                   // ...now read top first: the green row is the last
        a.folder.write("top-down.bmp", topDown);
        a.ui.files << a.folder.file("top-down.bmp");
        click(s->btnNewLogo);
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('|')));
        QCOMPARE(a.folder.read("wm_logo.bmp"), topDown);
        const QImage turned = s->Image1->pixmap().toImage();
        QCOMPARE(turned.size(), QSize(30, 20));
        QCOMPARE(QColor(turned.pixel(5, 19)), QColor(0, 255, 0));
        QCOMPARE(QColor(turned.pixel(5, 0)), QColor(Qt::red));

        // Run-length data whose end-of-picture mark comes after the first of four
        // rows (bottom first): the three rows above it are background.
        QByteArray early = rleBitmap(8, 4, QByteArray("\x08\x05\0\0\0\1", 6));
        early[54 + 5 * 4 + 2] = char(0xff); // colour 5 is red
        a.folder.write("rle-early-end.bmp", early);
        a.ui.files << a.folder.file("rle-early-end.bmp");
        click(s->btnNewLogo);
        QVERIFY2(a.ui.errors.isEmpty(), qPrintable(a.ui.errors.join('|')));
        QCOMPARE(a.folder.read("wm_logo.bmp"), early);
        const QImage ended = s->Image1->pixmap().toImage();
        QCOMPARE(ended.size(), QSize(8, 4));
        QCOMPARE(QColor(ended.pixel(7, 3)), QColor(Qt::red));
        for (int y = 0; y < 3; ++y)
            QCOMPARE(QColor(ended.pixel(3, y)), QColor(Qt::black));

        a.ui.files << bigFile;
        click(s->btnNewLogo);
        QVERIFY(a.ui.errors.isEmpty());
        QCOMPARE(a.folder.read("wm_logo.bmp"), bigBytes);
        // Cut to the frame: the red border lies outside it on every side.
        const QImage shown = s->Image1->grab().toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(374, 0), QPoint(0, 319), QPoint(374, 319), QPoint(187, 160)})
            QCOMPARE(QColor(shown.pixel(p)), QColor(Qt::blue));
        // No temporary file is left beside it.
        QCOMPARE(QDir(a.folder.path()).entryList({"wm_logo*"}, QDir::Files), QStringList{"wm_logo.bmp"});

        // Refused: old logo unchanged, one message each.
        const QByteArray before = a.folder.read("wm_logo.bmp");
        QImage png(50, 50, QImage::Format_RGB32);
        png.fill(Qt::green);
        QVERIFY(png.save(a.folder.file("logo.png"), "PNG"));
        a.folder.write("notes.txt", "not a picture at all\n");
        QByteArray huge = bitmapBytes(QImage(8, 8, QImage::Format_RGB32));
        // A header that claims a picture of 60000 by 60000 pixels.
        const qint32 side = 60000;
        memcpy(huge.data() + 18, &side, 4);
        memcpy(huge.data() + 22, &side, 4);
        a.folder.write("huge.bmp", huge);
        QFile large(a.folder.file("large.bmp"));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(agencylogo::kMaxFileBytes + 1));
        large.close();
        // Too large on one side only.
        a.folder.write("wide.bmp", bitmapBytes(QImage(agencylogo::kMaxSide + 1, 2, QImage::Format_RGB32)));
        a.folder.write("tall.bmp", bitmapBytes(QImage(2, agencylogo::kMaxSide + 1, QImage::Format_RGB32)));
        // Damaged: what the header promises is not in the file, or makes no sense.
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::green);
        const QByteArray good = bitmapBytes(small);
        a.folder.write("cut.bmp", good.left(good.size() - 200));
        // 24 bits a pixel, 41 wide: each row of 123 bytes is padded to 124; cut
        // short by 5 bytes, fewer than the 10 of padding.
        a.folder.write("padded-cut.bmp", paddedBitmap24(41, 10).chopped(5));
        QByteArray offset = good;
        put32(offset, 10, qint32(good.size() + 100));
        a.folder.write("offset.bmp", offset);
        QByteArray empty = good;
        put32(empty, 18, 0);
        put32(empty, 22, 0);
        a.folder.write("empty.bmp", empty);
        // Runs of 255 pixels in a picture 64 wide: far more than it holds.
        a.folder.write("rle-bomb.bmp", rleBitmap(64, 64, QByteArray("\xff\x01", 2).repeated(20000) + QByteArray("\0\1", 2)));
        // Run-length data that ends before the picture does.
        a.folder.write("rle-short.bmp", rleBitmap(64, 64, QByteArray("\x40\x01\0\0", 4).repeated(3)));
        QCOMPARE(::mkfifo(QFile::encodeName(a.folder.file("pipe.bmp")).constData(), 0600), 0);
        const struct {
            const char* file;
            const char* message;
        } refused[] = {
            {"notes.txt", "is not a Windows bitmap"},
            {"logo.png", "is not a Windows bitmap"},
            {"huge.bmp", "is too large: a logo may be at most"},
            {"large.bmp", "is too large: a logo file may hold"},
            {"wide.bmp", "is too large: a logo may be at most"},
            {"tall.bmp", "is too large: a logo may be at most"},
            {"cut.bmp", "is damaged"},
            {"padded-cut.bmp", "is damaged"},
            {"offset.bmp", "is damaged"},
            {"empty.bmp", "is damaged"},
            {"rle-bomb.bmp", "is damaged"},
            {"rle-short.bmp", "is damaged"},
            {"pipe.bmp", "is not a regular file"},
        };
        for (const auto& r : refused) {
            a.ui.files << a.folder.file(r.file);
            QElapsedTimer took;
            took.start();
            click(s->btnNewLogo);
            QVERIFY2(took.elapsed() < testbounds::time(1000), r.file);
            QCOMPARE(a.ui.errors.size(), 1);
            QVERIFY2(a.ui.errors[0].contains(r.message), qPrintable(a.ui.errors[0]));
            a.ui.clear();
            QCOMPARE(a.folder.read("wm_logo.bmp"), before);
        }
        // No file chosen: nothing happens.
        a.ui.files << QString();
        click(s->btnNewLogo);
        QCOMPARE(a.folder.read("wm_logo.bmp"), before);

        // The welcome panel shows the new logo when the screen closes, cut to its frame.
        click(s->btnExit);
        flushDeletes();
        QVERIFY(a.form->Panel1->isVisible());
        QCOMPARE(a.form->Image1->pixmap().size(), QSize(500, 500));
        const QImage welcome = a.form->Image1->grab().toImage();
        QCOMPARE(QColor(welcome.pixel(0, 0)), QColor(Qt::blue));
        QCOMPARE(QColor(welcome.pixel(welcome.width() - 1, welcome.height() - 1)), QColor(Qt::blue));
        QVERIFY(a.ui.errors.isEmpty());
    }

    // The defaults screen saves only a row being edited; a new row belongs to user 0.
    void defaultsSaveOnlyWhenEdited()
    {
        Admin a;
        a.trigger("DefaultSettings2");
        TDefaultPropertySettingsFrm* s = DefaultPropertySettingsFrm;
        QVERIFY(s);
        QCOMPARE(s->lblAgencyState->text(), QString("State"));
        QCOMPARE(s->lblAgencyZip->text(), QString("Zip Code"));
        QVERIFY(s->StatusBar1->currentMessage().isEmpty());
        click(s->btnSaveChanges);
        click(s->btnCancelChanges);
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DEFAULT_SETTINGS").toInt(), 0);

        retype(s->edDefaultCity, "Springfield");
        QCOMPARE(s->qDefaults->state(), Dataset::Insert);
        // Typing into the empty list starts one row, and saves nothing yet.
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DEFAULT_SETTINGS").toInt(), 0);
        retype(s->edDefaultState, "IL");

        click(s->btnSaveChanges);
        QCOMPARE(s->qDefaults->state(), Dataset::Browse);
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM DEFAULT_SETTINGS").toInt(), 1);
        QCOMPARE(a.scalar("SELECT DEFAULT_SETTINGS_USER_ID FROM DEFAULT_SETTINGS").toInt(), 0);
        QCOMPARE(a.scalar("SELECT DEFAULT_SETTINGS_CITY FROM DEFAULT_SETTINGS").toString(), QString("Springfield"));

        retype(s->edDefaultCity, "Shelbyville");
        click(s->btnCancelChanges);
        QCOMPARE(s->edDefaultCity->text(), QString("Springfield"));
        QCOMPARE(a.scalar("SELECT DEFAULT_SETTINGS_CITY FROM DEFAULT_SETTINGS").toString(), QString("Springfield"));

        // A change left typing is saved when the screen closes.
        retype(s->edDefaultZip, "62701");
        click(s->btnClose);
        flushDeletes();
        QVERIFY(!DefaultPropertySettingsFrm);
        QCOMPARE(a.scalar("SELECT DEFAULT_SETTINGS_ZIP FROM DEFAULT_SETTINGS").toString(), QString("62701"));
        QVERIFY(a.ui.errors.isEmpty());
    }
};

WM_TEST_MAIN(TestAdminScreens)
#include "tst_admin_screens.moc"
