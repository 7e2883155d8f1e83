// Memberships and transactions of a property: the "Transactions" page, the
// settings, transaction and correction dialogs and the lookup editors, driven
// through their controls; the balances are what the database keeps.
#include "MemberTestKit.h"

class TestMemberships : public QObject {
    Q_OBJECT
private slots:
    // The first "Edit Member Settings" makes the membership and points the
    // property at it; the next ones open that one; leaving without saving, by the
    // button or Escape, stores nothing.
    void membershipCreatedOnce()
    {
        RecordingUi ui;
        MemberFixture f;
        f.exec("INSERT INTO MEMBER_AGENCIES (MEMBER_AGENCIES_ID, MEMBER_AGENCIES_NAME) VALUES (50, 'North PD')");
        f.exec("INSERT INTO MEMBERSHIP_TYPES (MEMBERSHIP_TYPE_ID, MEMBERSHIP_DESCRIPTION) VALUES (60, 'Gold')");
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        QVERIFY(page->qMemberships->isOpen() && page->qTransactions->isOpen());
        Dialogs d;
        enum Leave { DontSave, Escape, Save };
        Leave leave = DontSave;
        int opened = -2;
        d.settings = [&](TMemberSettingsDlg& s) {
            if (leave == Save && opened == -2)
                screenshot(&s, "member_settings");
            QCOMPARE(s.windowTitle(), QString("Member Settings"));
            // No title-bar buttons: no frame of the window manager's, a title strip of its own.
            QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(child<QLabel>(&s, "lblTitleStrip")->text(), QString("Member Settings"));
            QVERIFY(!child<QPushButton>(&s, "btnEditCompensationTypes")->isVisible());
            opened = s.qMembership->state() == Dataset::Insert ? -1 : s.qMembership->asInt("MEMBERSHIPS_ID");
            chooseWithKeys(s.cbMemberAgenciesNames, "North PD");
            chooseWithKeys(s.cbMembershipType, "Gold");
            chooseWithKeys(s.cbCompensationTypes, "Dollars");
            typeInto(child(&s, "edMemberRate"), "25");
            switch (leave) {
            case DontSave: QTest::mouseClick(s.btnCancel, Qt::LeftButton); break;
            case Escape:
                // It would drop the choices and the rate: asked first.
                ui.answers = {Btn::Yes};
                QTest::keyClick(s.cbMembershipType, Qt::Key_Escape);
                QCOMPARE(ui.promptTexts(), QStringList({"Discard the changes?"}));
                break;
            case Save: QTest::mouseClick(s.btnSave, Qt::LeftButton); break;
            }
        };
        for (Leave l : {DontSave, Escape}) {
            leave = l;
            QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
            QCOMPARE(opened, -1);
            QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 0);
        }
        leave = Save;
        QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 1);
        const int m = f.scalar("SELECT MEMBERSHIPS_ID FROM MEMBERSHIPS").toInt();
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS WHERE MEMBERSHIPS_ID = :M AND PROPERTY_ID = :P"
                         " AND MEMBER_AGENCY_ID = 50 AND MEMBERSHIP_TYPE_ID = 60 AND COMPENSATION_TYPE_ID = 1"
                         " AND TRAINERS_ID = 0 AND MEMBER_RATE = 25",
                         {{"M", m}, {"P", f.prop}}),
                 1);
        QCOMPARE(f.count("SELECT MEMBERSHIPS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.prop}}), m);
        QCOMPARE(f.dm->qProperty->asInt("MEMBERSHIPS_ID"), m);
        QCOMPARE(child<QLineEdit>(page, "edMemberAgency")->text(), QString("North PD"));
        QCOMPARE(child<QLineEdit>(page, "edMembershipType")->text(), QString("Gold"));
        QCOMPARE(child<QLineEdit>(page, "edCompensationMethod")->text(), QString("Dollars"));

        // The second time the same membership opens; a change is saved into it.
        d.settings = [&](TMemberSettingsDlg& s) {
            opened = s.qMembership->asInt("MEMBERSHIPS_ID");
            QCOMPARE(s.cbMembershipType->currentText(), QString("Gold"));
            QCOMPARE(s.cbMemberAgenciesNames->currentText(), QString("North PD"));
            chooseWithKeys(s.cbCompensationTypes, "Points");
            QTest::mouseClick(s.btnSave, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
        QCOMPARE(opened, m);
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 1);
        QCOMPARE(f.count("SELECT COMPENSATION_TYPE_ID FROM MEMBERSHIPS"), 2);
        QCOMPARE(child<QLineEdit>(page, "edCompensationMethod")->text(), QString("Points"));
        QVERIFY(ui.errors.isEmpty());
    }

    // A property row that cannot be posted as it stands (no activity status)
    // still gets its pointer: the membership is made once, and the next "Edit
    // Member Settings" opens it.
    void membershipOfAnIncompleteProperty()
    {
        RecordingUi ui;
        MemberFixture f;
        f.exec("UPDATE PROPERTY SET ACTIVITY_STATUS_ID = NULL WHERE PROPERTY_ID = :P", {{"P", f.prop}});
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        Dialogs d;
        QList<int> opened;
        d.settings = [&](TMemberSettingsDlg& s) {
            opened << (s.qMembership->state() == Dataset::Insert ? -1 : s.qMembership->asInt("MEMBERSHIPS_ID"));
            typeInto(child(&s, "edMemberRate"), "10");
            QTest::mouseClick(s.btnSave, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
        QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
        const int m = f.scalar("SELECT MAX(MEMBERSHIPS_ID) FROM MEMBERSHIPS").toInt();
        QCOMPARE(opened, QList<int>({-1, m}));
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 1);
        QCOMPARE(f.count("SELECT MEMBERSHIPS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.prop}}), m);
        QVERIFY(!f.dm->qProperty->isEditing());
        QVERIFY(ui.errors.isEmpty());
    }

    // A property change being typed, then the first membership: the property is
    // saved first, as before any row added under it, and the pointer is set.
    void propertyEditThenFirstMembership()
    {
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        PropertyFrm->edPropName->setFocus();
        QTest::keyClick(PropertyFrm->edPropName, Qt::Key_End);
        QTest::keyClicks(PropertyFrm->edPropName, " East");
        Dialogs d;
        d.settings = [&](TMemberSettingsDlg& s) {
            typeInto(child(&s, "edMemberRate"), "10");
            QTest::mouseClick(s.btnSave, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnEditMemberSettings, Qt::LeftButton);
        const int m = f.scalar("SELECT MAX(MEMBERSHIPS_ID) FROM MEMBERSHIPS").toInt();
        QVERIFY(m > 0);
        QCOMPARE(PropertyFrm->edPropName->text(), QString("Birch Court East"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(!f.dm->qProperty->isEditing());
        QCOMPARE(f.scalar("SELECT PROPERTY_NAME FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.prop}}).toString(),
                 QString("Birch Court East"));
        QCOMPARE(f.count("SELECT MEMBERSHIPS_ID FROM PROPERTY WHERE PROPERTY_ID = :P", {{"P", f.prop}}), m);
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 1);
    }

    // "Calc Expiration Date" from the stored start date: one year on, the last
    // day of February for 29 February; no start date gives the message and
    // changes nothing.
    void expiryDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expiry");
        QTest::newRow("15 March") << "03/15/2024" << QDate(2025, 3, 15);
        QTest::newRow("29 February") << "02/29/2024" << QDate(2025, 2, 28);
        QTest::newRow("none") << "" << QDate();
    }
    void expiryDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expiry);
        RecordingUi ui;
        MemberFixture f;
        f.showPage();
        f.toBirch();
        TMemberSettingsDlg s;
        s.NewMembership(f.prop);
        s.show();
        // Typed into the box and not yet left: the date as typed is the one used.
        typeInto(s.edStartDate, typed);
        QTest::mouseClick(s.btnCalcExpirationDate, Qt::LeftButton);
        QCOMPARE(s.qMembership->asDate("MEMBER_EXPIRE_DATE"), expiry);
        if (typed.isEmpty())
            QCOMPARE(ui.promptTexts(), QStringList({"You need to enter a Current Membership Start Date before you "
                                                    "can set a Current Membership Expiration Date"}));
        else
            QCOMPARE(s.edExpireDate->text(), expiry.toString("MM/dd/yyyy"));
        QVERIFY(s.qMembership->isEditing()); // nothing posted
        QTest::mouseClick(s.btnCancel, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBERSHIPS"), 0);
        QVERIFY(ui.errors.isEmpty());
    }

    // Debit 100 $, credit 30 $ (stored negated), debit 5 points: the rows and the
    // member carry the balances the database keeps; a misc entry has no amount
    // controls and no amount; deleting the credit rebalances the later rows.
    void transactionsAndBalances()
    {
        RecordingUi ui;
        MemberFixture f;
        f.exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
               " VALUES (70, 'Training fee', 1)");
        f.exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
               " VALUES (71, 'Refund', 2)");
        f.exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
               " VALUES (72, 'Phone call', 0)");
        TTransactionsPage* page = f.showMemberPage();
        Dialogs d;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        d.transaction = [&](TMemberTransactionsDlg& t) {
            screenshot(&t, "debit_transaction");
            QCOMPARE(t.windowTitle(), QString("New Transaction"));
            QCOMPARE(t.Panel1->text(), QString("Add a New DEBIT (DB) Transaction for this Member"));
            QCOMPARE(t.btnEditTransactionTypes->text(), QString("Edit Debit Transaction Type List"));
            QCOMPARE(t.cbCompensationTypes->currentText(), QString("Dollars")); // the member's
            QCOMPARE(child<QLineEdit>(&t, "edEnteredBy")->text(), QString("admin"));
            QStringList types;
            for (int i = 0; i < t.cbTransactionTypes->count(); ++i)
                types << t.cbTransactionTypes->itemText(i);
            QCOMPARE(types, QStringList({"Training fee"}));
            chooseWithKeys(t.cbTransactionTypes, "Training fee");
            enter({}, "100", "First")(t);
        };
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        d.transaction = [&](TMemberTransactionsDlg& t) {
            QCOMPARE(t.Panel1->text(), QString("Add a New CREDIT (CR) Transaction for this Member"));
            QCOMPARE(t.btnEditTransactionTypes->text(), QString("Edit Credit Transaction Type List"));
            enter("Dollars", "30")(t);
        };
        QTest::mouseClick(page->AddNewCredit, Qt::LeftButton);
        d.transaction = enter("Points", "5");
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QCOMPARE(MemberFixture::rowBalances(page), QStringList({"100/0", "70/0", "70/5"}));
        QCOMPARE(page->qTransactions->row(), 2); // on the newest
        QCOMPARE(MemberFixture::totals(page), QString("70/5"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE PROPERTY_ID = :P AND DEBIT_OR_CREDIT = 1"
                         " AND AMOUNT = 100 AND DOLLARS_OR_POINTS = 1 AND DESCRIPTION_ID = 70 AND COMMENT = 'First'"
                         " AND ENTERED_BY = 'admin' AND IS_A_CORRECTION = 'N' AND DATETIME_ENTERED >= :B",
                         {{"P", f.prop}, {"B", before}}),
                 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE DEBIT_OR_CREDIT = 2 AND AMOUNT = -30"), 1);

        // Misc: no compensation or amount controls, no amount stored.
        d.transaction = [&](TMemberTransactionsDlg& t) {
            QCOMPARE(t.Panel1->text(), QString("Add a New MISC Transaction for this Member"));
            QCOMPARE(t.btnEditTransactionTypes->text(), QString("Edit Misc Transaction Type List"));
            for (QWidget* w : {static_cast<QWidget*>(t.cbCompensationTypes), static_cast<QWidget*>(t.edAmount),
                               static_cast<QWidget*>(t.lblAmount), static_cast<QWidget*>(t.lblCompensation)})
                QVERIFY(!w->isVisible());
            chooseWithKeys(t.cbTransactionTypes, "Phone call");
            enter({}, {}, "Called")(t);
        };
        QTest::mouseClick(page->BitBtn78, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE DEBIT_OR_CREDIT = 0 AND AMOUNT IS NULL"
                         " AND DESCRIPTION_ID = 72 AND COMMENT = 'Called'"),
                 1);
        QCOMPARE(MemberFixture::rowBalances(page), QStringList({"100/0", "70/0", "70/5", "70/5"}));

        // Leaving a new entry without saving, by the button, Escape or the title
        // bar, stores nothing; only the title bar's close, which would drop the
        // typed amount, asks first.
        for (int how = 0; how < 3; ++how) {
            d.transaction = [&](TMemberTransactionsDlg& t) {
                typeInto(t.edAmount, "999");
                if (how == 0)
                    QTest::mouseClick(t.btnCancel, Qt::LeftButton);
                else if (how == 1) {
                    // The first Escape drops the typing in the box, the second leaves.
                    QTest::keyClick(t.edAmount, Qt::Key_Escape);
                    QTest::keyClick(t.edAmount, Qt::Key_Escape);
                } else {
                    ui.answers = {Btn::Yes};
                    t.close();
                }
            };
            QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        }
        QCOMPARE(ui.promptTexts(), QStringList({"Discard the changes?"}));
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 4);

        // Deleting the credit: the later rows and the member are rebalanced.
        clickOnRow(page->IB_Grid14, page->qTransactions->findRow("AMOUNT", -30));
        QCOMPARE(page->qTransactions->asDouble("AMOUNT"), -30.0);
        ui.answers = {Btn::Yes};
        QTest::mouseClick(child<DbUpdateBar>(page, "ubTransactions")->button(DbUpdateBar::Delete), Qt::LeftButton);
        QCOMPARE(ui.prompts.value(1).text, QString("Delete this Transaction?  "));
        QCOMPARE(MemberFixture::rowBalances(page), QStringList({"100/0", "100/5", "100/5"}));
        QCOMPARE(MemberFixture::totals(page), QString("100/5"));
        screenshot(PropertyFrm, "transactions_page");
        QVERIFY2(screenfit::controlsOutside(page).isEmpty(), qPrintable(screenfit::controlsOutside(page).join('\n')));
        QVERIFY(ui.errors.isEmpty());
    }

    // A credit whose save is refused keeps the amount as typed: the next save
    // stores it negated once.
    void refusedCreditSavedOnce()
    {
        RecordingUi ui;
        MemberFixture f;
        f.showPage();
        f.toBirch();
        TMemberTransactionsDlg t;
        t.NewRecord(f.prop, TMemberTransactionsDlg::Credit);
        t.show();
        chooseWithKeys(t.cbCompensationTypes, "Dollars");
        typeInto(t.edAmount, "25");
        // Another user takes the key first: the insert is refused.
        const int key = t.qTransaction->asInt("TRANSACTIONS_ID");
        f.exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, AMOUNT) VALUES (:K, :P, 0)",
               {{"K", key}, {"P", f.prop}});
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(t.isVisible());
        QCOMPARE(t.edAmount->text().toDouble(), 25.0);
        f.exec("DELETE FROM TRANSACTIONS WHERE TRANSACTIONS_ID = :K", {{"K", key}});
        QTest::mouseClick(t.btnSave, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE AMOUNT = -25 AND DEBIT_OR_CREDIT = 2"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 1);
    }

    // Amounts typed into the real dialog: those that fit NUMERIC(15,2) are
    // stored and shown digit for digit (no exponent form), commas only between
    // groups of three; a credit typed negative is turned round like any other.
    // Those that are no amount or do not fit are refused with one message in the
    // program's words naming the field as labelled, nothing stored, the text kept.
    void amounts_data()
    {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("shown");  // in the page's grid
        QTest::addColumn<QString>("says");   // what the refusal says
        const QString tooBig = "takes numbers of at most 13 digits before the decimal point and 2 after it "
                               "(largest 9999999999999.99)";
        const QString notAmount = "is not a valid amount for 'Amount'";
        QTest::newRow("largest debit") << false << "9999999999999.99" << "9999999999999.99" << "9999999999999.99" << "";
        QTest::newRow("largest credit") << true << "9999999999999.99" << "-9999999999999.99" << "-9999999999999.99" << "";
        QTest::newRow("thirteen digits and cents") << false << "1234567890123.45" << "1234567890123.45" << "1234567890123.45" << "";
        QTest::newRow("one cent") << false << "0.01" << "0.01" << "0.01" << "";
        QTest::newRow("thousands grouped") << false << "1,000.00" << "1000.00" << "1000" << "";
        QTest::newRow("millions grouped") << false << "1,234,567.89" << "1234567.89" << "1234567.89" << "";
        QTest::newRow("credit typed negative") << true << "-25" << "25.00" << "25" << "";
        QTest::newRow("credit grouped") << true << "2,500.50" << "-2500.50" << "-2500.5" << "";
        QTest::newRow("comma as decimal point") << false << "1,50" << "" << "" << notAmount;
        QTest::newRow("blank between thousands") << false << "1 000" << "" << "" << notAmount;
        QTest::newRow("group of two") << false << "10,00.00" << "" << "" << notAmount;
        QTest::newRow("comma after the point") << false << "1.000,00" << "" << "" << notAmount;
        QTest::newRow("exponent") << false << "1e5" << "" << "" << notAmount;
        QTest::newRow("letters") << true << "ten" << "" << "" << notAmount;
        QTest::newRow("seventeen digits") << false << "12345678901234567" << "" << "" << tooBig;
        QTest::newRow("sixteen digits and cents") << false << "1234567890123456.78" << "" << "" << tooBig;
        QTest::newRow("fourteen digits") << false << "10000000000000" << "" << "" << tooBig;
        QTest::newRow("twenty digits, credit") << true << "12345678901234567890" << "" << "" << tooBig;
    }
    void amounts()
    {
        QFETCH(bool, credit);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, says);
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showMemberPage();
        Dialogs d;
        bool stayed = false;
        QString kept;
        d.transaction = [&](TMemberTransactionsDlg& t) {
            typeInto(t.edAmount, typed);
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
            stayed = t.isVisible();
            kept = t.edAmount->text();
            if (stayed)
                QTest::mouseClick(t.btnCancel, Qt::LeftButton);
        };
        QTest::mouseClick(credit ? page->AddNewCredit : page->btnAddNewDebit, Qt::LeftButton);
        if (stored.isEmpty()) {
            QVERIFY(stayed);
            QCOMPARE(kept, typed);
            QCOMPARE(ui.errors.size(), 1);
            const QString& e = ui.errors.first();
            QVERIFY2(e.contains(says) && e.contains("'" + typed + "'"), qPrintable(e));
            QVERIFY2(!e.contains("AMOUNT") && !e.contains("floating") && !e.contains("SQL"), qPrintable(e));
            QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 0);
            return;
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QVERIFY(!stayed);
        QCOMPARE(f.scalar("SELECT CAST(AMOUNT AS VARCHAR(30)) FROM TRANSACTIONS").toString(), stored);
        // The page's grid shows the amount as stored.
        DbGrid* grid = page->IB_Grid14;
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, grid->datasetModel()->modelColumn("AMOUNT")).data().toString(), shown);
    }

    // The largest amount typed into the dialog's box is taken whole by the row
    // and shown back with every digit once the box is left.
    void largestAmountShownWhole()
    {
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showMemberPage();
        Dialogs d;
        QString held, shown;
        d.transaction = [&](TMemberTransactionsDlg& t) {
            // A person types into the dialog on top. (qWaitForWindowActive
            // counts a dialog active while its parent window is, so it is not
            // the check here.)
            t.activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &t; }, testbounds::time(5000)));
            QTest::mouseClick(t.edAmount, Qt::LeftButton);
            QTest::keyClicks(t.edAmount, "9999999999999.99");
            QTest::mouseClick(child(&t, "memComment"), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), child(&t, "memComment"));
            held = t.qTransaction->asString("AMOUNT");
            shown = t.edAmount->text();
            QTest::mouseClick(t.btnCancel, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QCOMPARE(held, QString("9999999999999.99"));
        QCOMPARE(shown, QString("9999999999999.99"));
    }

    // Two credits of the largest amount: the second would take the balances
    // past what the columns hold; it is refused in the program's words, the
    // typed amount kept, and nothing of it stored.
    void balancePastTheLargestAmountRefused()
    {
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showMemberPage();
        Dialogs d;
        bool stayed = false;
        QString kept;
        d.transaction = [&](TMemberTransactionsDlg& t) {
            chooseWithKeys(t.cbCompensationTypes, "Dollars");
            typeInto(t.edAmount, "9999999999999.99");
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
            stayed = t.isVisible();
            kept = t.edAmount->text();
            if (stayed)
                QTest::mouseClick(t.btnCancel, Qt::LeftButton);
        };
        QTest::mouseClick(page->AddNewCredit, Qt::LeftButton);
        QVERIFY2(!stayed && ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QTest::mouseClick(page->AddNewCredit, Qt::LeftButton);
        QVERIFY(stayed);
        QCOMPARE(kept, QString("9999999999999.99"));
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.errors.first(), QString("This change was not saved: it would take the member's balance past "
                                            "9,999,999,999,999.99, the largest amount the program keeps."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 1);
        QCOMPARE(f.scalar("SELECT CAST(BALANCE_DOLLARS AS VARCHAR(30)) FROM MEMBERSHIPS WHERE PROPERTY_ID = :P",
                          {{"P", f.prop}})
                     .toString(),
                 QString("-9999999999999.99"));
        QCOMPARE(f.scalar("SELECT CAST(DOLLARS AS VARCHAR(30)) FROM TRANSACTION_TOTALS WHERE PROPERTY_ID = :P",
                          {{"P", f.prop}})
                     .toString(),
                 QString("-9999999999999.99"));
        // A debit brings it back within bounds: the ledger goes on.
        ui.clear();
        d.transaction = enter("Dollars", "1.99");
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QCOMPARE(f.scalar("SELECT CAST(BALANCE_DOLLARS AS VARCHAR(30)) FROM MEMBERSHIPS WHERE PROPERTY_ID = :P",
                          {{"P", f.prop}})
                     .toString(),
                 QString("-9999999999998.00"));
        // A credit of 1 more, then deleting the debit would take it past again:
        // the delete is refused in the same words and nothing is deleted.
        d.transaction = enter("Dollars", "1");
        QTest::mouseClick(page->AddNewCredit, Qt::LeftButton);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        clickOnRow(page->IB_Grid14, page->qTransactions->findRow("AMOUNT", 1.99));
        QCOMPARE(page->qTransactions->asString("AMOUNT"), QString("1.99"));
        ui.answers = {Btn::Yes};
        QTest::mouseClick(child<DbUpdateBar>(page, "ubTransactions")->button(DbUpdateBar::Delete), Qt::LeftButton);
        QCOMPARE(ui.promptTexts(), QStringList({"Delete this Transaction?  "}));
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(ui.errors.first(), QString("This change was not saved: it would take the member's balance past "
                                            "9,999,999,999,999.99, the largest amount the program keeps."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 3);
        QCOMPARE(f.scalar("SELECT CAST(BALANCE_DOLLARS AS VARCHAR(30)) FROM MEMBERSHIPS WHERE PROPERTY_ID = :P",
                          {{"P", f.prop}})
                     .toString(),
                 QString("-9999999999999.00"));
    }

    // "Exit, Save" while another user's post on the member is open: the wait
    // shown with its reason while the post waits, then within its bound the
    // clear message; the dialog keeps what was typed and nothing is stored.
    void postBehindAnotherUsersPostWaitsThenTells()
    {
        RecordingUi ui;
        MemberFixture f;
        f.showPage();
        f.toBirch();
        {
            otherusers::OpenWrite open(
                f.dm->dbMain->location,
                QStringLiteral("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DOLLARS_OR_POINTS, AMOUNT) "
                               "VALUES (GEN_ID(GEN_TRANSACTIONS_ID, 1), :P, 1, 5)"),
                {{"P", f.prop}});
            TMemberTransactionsDlg t;
            t.NewRecord(f.prop, TMemberTransactionsDlg::Debit);
            t.show();
            QVERIFY(QTest::qWaitForWindowActive(&t));
            chooseWithKeys(t.cbCompensationTypes, "Dollars");
            typeInto(t.edAmount, "12.5");
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
            const qint64 ms = timer.elapsed();
            // The wait was shown, with its reason, and is over.
            QCOMPARE(ui.waits, QStringList({"Please wait: saving, and waiting up to 10 seconds for another user "
                                            "changing the same records ..."}));
            QCOMPARE(ui.waitsOpen, 0);
            QVERIFY2(ms <= testbounds::time(10500), qPrintable(QString::number(ms)));
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY2(ui.errors.first().startsWith(QStringLiteral("Another user is changing this record right now")),
                     qPrintable(ui.errors.first()));
            QVERIFY(t.isVisible());
            QCOMPARE(t.edAmount->text(), QString("12.5"));
            open.rollback();
            QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 0);
            // Once the other user is through, the same "Exit, Save" stores it.
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
            QVERIFY(!t.isVisible());
            QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE AMOUNT = 12.5"), 1);
        }
    }

    // The comment box takes no more than its column: 300 characters typed, 255
    // kept and stored, no engine error and no message (the keys past the limit
    // show nothing, as in any box that is full). 5,000 characters pasted are cut
    // to 255 too, and the person is told so, the field named as labelled.
    void commentCappedAtItsColumn()
    {
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        Dialogs d;
        QString shown;
        d.transaction = [&](TMemberTransactionsDlg& t) {
            typeInto(t.edAmount, "5");
            auto* memo = child<QPlainTextEdit>(&t, "memComment");
            typeInto(memo, QString(150, 'a') + QString(150, 'b'));
            shown = memo->toPlainText();
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QCOMPARE(shown, QString(150, 'a') + QString(105, 'b'));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QVERIFY(ui.prompts.isEmpty());
        QCOMPARE(f.scalar("SELECT COMMENT FROM TRANSACTIONS").toString(), shown);

        const QString pasted = QString(2500, 'p') + QString(2500, 'q');
        QGuiApplication::clipboard()->setText(pasted);
        QStringList told;
        d.transaction = [&](TMemberTransactionsDlg& t) {
            typeInto(t.edAmount, "6");
            auto* memo = child<QPlainTextEdit>(&t, "memComment");
            typeInto(memo, "Note: ");
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
            shown = memo->toPlainText();
            told = ui.promptTexts();
            QTest::mouseClick(t.btnSave, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QCOMPARE(shown, "Note: " + QString(249, 'p'));
        QCOMPARE(told, QStringList({"'Comments / Additional Information' takes at most 255 characters: "
                                    "the text put in was cut to fit."}));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('\n')));
        QCOMPARE(f.scalar("SELECT COMMENT FROM TRANSACTIONS WHERE AMOUNT = 6").toString(), shown);

        // Text put into the row past its column is refused, naming the field and limit.
        TMemberTransactionsDlg t;
        t.NewRecord(f.prop, TMemberTransactionsDlg::Debit);
        try {
            t.qTransaction->setValue("COMMENT", QString(300, 'c'));
            QFAIL("a 300-character comment was taken");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("'Comments / Additional Information'") && e.message().contains("255"),
                     qPrintable(e.message()));
        }
    }

    // "Reverse Transaction": once, with a comment holding an apostrophe, the
    // balance goes back; a second time gives the message; with no row, nothing.
    void reversal()
    {
        RecordingUi ui;
        MemberFixture f;
        TTransactionsPage* page = f.showMemberPage();
        Dialogs d;
        int corrections = 0;
        d.correction = [&](TCorrectionDlg& c) {
            ++corrections;
            QCOMPARE(c.windowTitle(), QString("Confirm correction"));
            QVERIFY(c.windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(child<QLabel>(&c, "lblTitleStrip")->text(), QString("Confirm correction"));
        };
        // No row: no dialog, nothing runs.
        QTest::mouseClick(page->btnPerformCorrection, Qt::LeftButton);
        QCOMPARE(corrections, 0);

        d.transaction = enter({}, "100", "Dues");
        QTest::mouseClick(page->btnAddNewDebit, Qt::LeftButton);
        QCOMPARE(MemberFixture::totals(page), QString("100/0"));
        d.correction = [&](TCorrectionDlg& c) {
            screenshot(&c, "correction");
            QCOMPARE(c.edComment->text(), QString("Dues"));
            c.edComment->selectAll();
            QTest::keyClicks(c.edComment, "Bob's error");
            QTest::mouseClick(c.OKBtn, Qt::LeftButton);
        };
        QTest::mouseClick(page->btnPerformCorrection, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS WHERE IS_A_CORRECTION = 'Y' AND COMMENT = 'Bob''s error'"
                         " AND AMOUNT = -100"),
                 1);
        QCOMPARE(MemberFixture::rowBalances(page), QStringList({"100/0", "0/0"}));
        QCOMPARE(MemberFixture::totals(page), QString("0/0"));
        QVERIFY(ui.prompts.isEmpty());

        // The original again: the message, nothing more stored.
        clickOnRow(page->IB_Grid14, 0);
        QCOMPARE(page->qTransactions->asDouble("AMOUNT"), 100.0);
        d.correction = [&](TCorrectionDlg& c) { QTest::keyClick(c.edComment, Qt::Key_Return); };
        QTest::mouseClick(page->btnPerformCorrection, Qt::LeftButton);
        QCOMPARE(ui.promptTexts(), QStringList({"This Transaction Item that has already been Corrected once."}));
        // Cancel runs nothing.
        d.correction = [&](TCorrectionDlg& c) { QTest::mouseClick(c.CancelBtn, Qt::LeftButton); };
        QTest::mouseClick(page->btnPerformCorrection, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM TRANSACTIONS"), 2);
        QVERIFY(ui.errors.isEmpty());
    }

    // An editor opened from the settings dialog adds an agency; the dialog keeps
    // its chosen agency after the reload and offers the new one.
    void editorsKeepTheChoice()
    {
        RecordingUi ui;
        MemberFixture f;
        f.exec("INSERT INTO MEMBER_AGENCIES (MEMBER_AGENCIES_ID, MEMBER_AGENCIES_NAME) VALUES (50, 'North PD')");
        f.showPage();
        f.toBirch();
        Dialogs d;
        TMemberSettingsDlg s;
        s.NewMembership(f.prop);
        s.show();
        chooseWithKeys(s.cbMemberAgenciesNames, "North PD");
        d.editor = [&](TMembershipLookupEditor& e) {
            screenshot(&e, "member_agencies_editor");
            QCOMPARE(e.windowTitle(), QString("Member Agencies"));
            QTest::mouseClick(e.IB_UpdateBar1->button(DbUpdateBar::Insert), Qt::LeftButton);
            for (const QChar ch : QString("Anytown Sheriff"))
                QTest::keyClick(e.focusWidget(), ch.toLatin1());
            QTest::keyClick(e.focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        };
        QTest::mouseClick(s.btnEditMemberAgencies, Qt::LeftButton);
        QCOMPARE(f.count("SELECT COUNT(*) FROM MEMBER_AGENCIES WHERE MEMBER_AGENCIES_NAME = 'Anytown Sheriff'"
                         " AND MEMBER_AGENCIES_ID > 2"),
                 1);
        QVERIFY(s.cbMemberAgenciesNames->findText("Anytown Sheriff") >= 0);
        QCOMPARE(s.cbMemberAgenciesNames->currentText(), QString("North PD"));
        QCOMPARE(s.qMembership->asInt("MEMBER_AGENCY_ID"), 50);
        QTest::mouseClick(s.btnCancel, Qt::LeftButton);
        QVERIFY(ui.errors.isEmpty());
    }

    // The seven editors: captions, their rows, and the kind a new transaction
    // description gets from its editor.
    void lookupEditors()
    {
        RecordingUi ui;
        MemberFixture f;
        f.exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
               " VALUES (70, 'Training fee', 1)");
        f.exec("INSERT INTO TRANSACTION_DESCRIPTIONS (DESCRIPTION_ID, DESCRIPTION_NAME, DEBIT_OR_CREDIT)"
               " VALUES (71, 'Refund', 2)");
        using K = TMembershipLookupEditor;
        const struct {
            K::Kind kind;
            const char* caption;
            const char* column;
            const char* label;
            int rows;
        } cases[] = {
            {K::MembershipTypes, "Membership Types", "MEMBERSHIP_DESCRIPTION", "Membership Description", 0},
            {K::Trainers, "Trainers", "TRAINERS_FULLNAME", "Trainers Full Name", 0},
            {K::CompensationTypes, "Compensation Types", "COMPENSATION_DESCRIPTION", "Compensation Description", 2},
            {K::MemberAgencies, "Member Agencies", "MEMBER_AGENCIES_NAME", "Member Agency Names", 0},
            {K::MiscDescriptions, "Misc Transactions Description", "DESCRIPTION_NAME", "Misc Transactions Description", 0},
            {K::DebitDescriptions, "Debit Transactions Description", "DESCRIPTION_NAME",
             "Debit Transactions Description", 1},
            {K::CreditDescriptions, "Credit Transactions Description", "DESCRIPTION_NAME",
             "Credit Transactions Description", 1},
        };
        for (const auto& c : cases) {
            auto* e = new TMembershipLookupEditor(c.kind, nullptr);
            QCOMPARE(e->windowTitle(), QString(c.caption));
            QCOMPARE(e->IB_Query1->recordCount(), c.rows);
            QCOMPARE(e->IB_Query1->caption(c.column), QString(c.label));
            e->close();
            delete e;
        }
        // A debit description typed in its editor is a debit one.
        Dialogs d;
        d.editor = [&](TMembershipLookupEditor& e) {
            QTest::mouseClick(e.IB_UpdateBar1->button(DbUpdateBar::Insert), Qt::LeftButton);
            for (const QChar ch : QString("Renewal"))
                QTest::keyClick(e.focusWidget(), ch.toLatin1());
            QTest::keyClick(e.focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        };
        K::show(K::DebitDescriptions);
        QCOMPARE(f.count("SELECT DEBIT_OR_CREDIT FROM TRANSACTION_DESCRIPTIONS WHERE DESCRIPTION_NAME = 'Renewal'"), 1);
        QVERIFY(ui.errors.isEmpty());
    }

    // The largest amounts and balances, negative ones too, show whole in the
    // page's grid and balance boxes at the least window, every column in view.
    void largestAmountsShownWholeAtTheLeastWindow()
    {
        RecordingUi ui;
        MemberFixture f;
        f.addMembership();
        f.exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DEBIT_OR_CREDIT, DOLLARS_OR_POINTS, AMOUNT,"
               " COMMENT) VALUES (1, :P, 2, 1, -9999999999999.99, 'Refund of the whole')",
               {{"P", f.prop}});
        f.exec("INSERT INTO TRANSACTIONS (TRANSACTIONS_ID, PROPERTY_ID, DEBIT_OR_CREDIT, DOLLARS_OR_POINTS, AMOUNT,"
               " COMMENT) VALUES (2, :P, 1, 1, 1, 'Dues')",
               {{"P", f.prop}});
        f.window->resize(1020, 750);
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        PropertyFrm->showMaximized();
        QCoreApplication::processEvents();
        DbGrid* grid = page->IB_Grid14;
        QCOMPARE(grid->model()->rowCount(), 2);
        const QStringList money = {"Amount", "Pts Balance", "$ Balance"};
        QStringList problems =
            screenfit::columnsOutOfView(grid, QStringList{"ID#", "Date/Time Entered", "Entered by"} + money);
        problems << screenfit::cellsCut(grid, QStringList{"Date/Time Entered"} + money);
        const int amount = grid->datasetModel()->modelColumn("AMOUNT");
        QCOMPARE(grid->model()->index(0, amount).data().toString(), QString("-9999999999999.99"));
        QCOMPARE(page->edDollarsBalance->text(), QString("-9999999999998.99"));
        for (QLineEdit* e : {page->edDollarsBalance, page->edPointsBalance})
            if (e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 4)
                problems << e->objectName() + ": " + e->text();
        screenshot(f.window.get(), "largest_amounts_least_size");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The property screen in the main window at its least size: the transactions
    // grid shows its amount and balances without sideways scrolling, the
    // authorizations grid shows several rows, and the property page's inner tab
    // captions are whole while a new property is entered.
    void pagesFitTheLeastWindow()
    {
        RecordingUi ui;
        MemberFixture f;
        for (int i = 1; i <= 6; ++i)
            f.exec("INSERT INTO AUTHORIZATIONS (AUTHORIZATIONS_ID, AUTH_PROPERTY_ID, AUTH_TITLE) VALUES (:I, :P, :T)",
                   {{"I", i}, {"P", f.prop}, {"T", QString("%1 Authorization").arg(2020 + i)}});
        f.window->resize(1020, 750);
        TTransactionsPage* page = f.showPage();
        f.toBirch();
        PropertyFrm->showMaximized();
        QCoreApplication::processEvents();
        QStringList problems =
            screenfit::columnsOutOfView(page->IB_Grid14, {"Amount", "Pts Balance", "$ Balance"});
        problems << screenfit::controlsOutside(page) << screenfit::truncatedTexts(page);
        screenshot(f.window.get(), "transactions_least_size");

        QWidget* auths = PropertyFrm->findChild<QWidget*>("AuthorizationsTab");
        QVERIFY(auths);
        PropertyFrm->PageControl1->setCurrentWidget(auths);
        auto* grid = child<DbGrid>(auths, "IB_Grid11");
        const int rows = screenfit::visibleRows(grid);
        if (rows < 4)
            problems << QString("IB_Grid11 shows %1 rows").arg(rows);
        problems << screenfit::controlsOutside(auths) << screenfit::buttonsCrowded(auths);
        screenshot(f.window.get(), "authorizations_least_size");

        QWidget* info = PropertyFrm->findChild<QWidget*>("PropInfoTab");
        PropertyFrm->PageControl1->setCurrentWidget(info);
        QTest::mouseClick(child<QAbstractButton>(PropertyFrm, "btnAddProperty"), Qt::LeftButton);
        QCOMPARE(f.q("qProperty").state(), Dataset::Insert);
        problems << screenfit::tabCaptionsCut(PropertyFrm->PageControl4) << screenfit::controlsOutside(info);
        screenshot(f.window.get(), "new_property_least_size");
        QTest::mouseClick(child<DbUpdateBar>(PropertyFrm, "ubProperty")->button(DbUpdateBar::Cancel), Qt::LeftButton);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestMemberships)
#include "tst_memberships.moc"
