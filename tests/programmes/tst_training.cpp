// Training classes: the screen, its attendee dialogs, the class picker (also
// from a manager's page), the title filter, the phase-1 update and the four
// outputs, driven through their controls.
#include "TrainingTestKit.h"

class TestTraining : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerProgrammePages(); }

    // Attendees typed in by hand: "Add Attendee" twice gives two rows, the
    // closing button a third; apostrophes stored intact; no person, no star.
    // Then edit, duplicate and delete.
    void attendeesByHand()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(10), "Hall A");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(s->windowTitle(), QString("Training Classes"));
        QCOMPARE(s->edAttendeesCount->text(), QString("0"));

        Dialogs d;
        QString caption;
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            caption = dlg.windowTitle();
            typeInto(dlg.edFirstName, "Pat");
            typeInto(dlg.edLastName, "O'Hara");
            typeInto(dlg.edPropName, "Oak Apartments");
            typeInto(dlg.edAddress, "12 Elm St");
            typeInto(dlg.edCity, "Springfield");
            // Upper case as typed, also where a letter grows ("ß" is "SS"):
            // the next key lands after it.
            typeInto(dlg.edState, QString::fromUtf8("ßa"));
            QCOMPARE(dlg.edState->text(), QString("SSA"));
            typeInto(dlg.edState, "ca");
            QCOMPARE(dlg.edState->text(), QString("CA"));
            typeInto(dlg.edZip, "90001");
            typeInto(dlg.edPhone, "555-0199");
            typeInto(dlg.edEmail, "pat@x.org");
            typeInto(dlg.edComment, "Front row");
            QTest::keyClick(dlg.edZip, Qt::Key_Return); // the default button: "Add Attendee"
            QVERIFY(dlg.isVisible());
            click(dlg.btnAdd);
            typeInto(dlg.edFirstName, "Sam");
            click(dlg.btnAddClose);
            QVERIFY(!dlg.isVisible());
        };
        click(s->BitBtn7);
        QCOMPARE(caption, QString("Add an Attendee"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C AND ATTENDEES_FIRST_NAME = 'Pat'"
                         " AND ATTENDEES_LAST_NAME = 'O''Hara' AND ATTENDEES_STATE = 'CA' AND ATTENDEES_PROP_ID = 0"
                         " AND ENTITY_ID IS NULL AND ATTENDEE_TITLE_ID = 0",
                         {{"C", cls}}),
                 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Sam'"), 1);
        // Each typed field in its own column.
        const QString pat = "Pat|O'Hara|Oak Apartments|12 Elm St|Springfield|CA|90001|555-0199|pat@x.org|Front row";
        QCOMPARE(f.attendees("ATTENDEES_FIRST_NAME = 'Pat'"), QStringList({pat, pat}));
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QCOMPARE(s->qAttendees->recordCount(), 3);
        QCOMPARE(cell(s->grAttendees, 0, "in DB"), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Ph 1 Date"), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Attendee Title"), QString("No Title"));
        QCOMPARE(f.q("qClasses").asInt("CLASSES_NUM_ATTENDEES"), 3);
        QCOMPARE(f.storedCount(cls), QString("3"));

        // Double-click: the edit dialog with the row's texts.
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            caption = dlg.windowTitle();
            QVERIFY(dlg.btnAdd->isHidden());
            QCOMPARE(dlg.btnAddClose->text(), QString("Accept change(s)"));
            QCOMPARE(dlg.edLastName->text(), QString("O'Hara"));
            QCOMPARE(dlg.cbxTitle->currentText(), QString("No Title"));
            typeInto(dlg.edComment, "Brought a friend");
            QTest::keyClick(dlg.edComment, Qt::Key_Return);
        };
        clickRow(s->grAttendees, 2, true); // Sam O'Hara, last by first name
        QCOMPARE(caption, QString("Edit an Attendee"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_FIRST_NAME = 'Sam'"
                         " AND ATTENDEES_COMMENT = 'Brought a friend'"),
                 1);
        QCOMPARE(s->qAttendees->asString("ATTENDEES_FIRST_NAME"), QString("Sam"));

        // Duplicate: the address kept, the names empty; Cancel adds nothing.
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Add an Attendee"));
            QCOMPARE(dlg.edAddress->text(), QString("12 Elm St"));
            QCOMPARE(dlg.edPropName->text(), QString("Oak Apartments"));
            QCOMPARE(dlg.edFirstName->text(), QString());
            QCOMPARE(dlg.edEmail->text(), QString());
            click(dlg.btnCancel);
        };
        click(s->BitBtn3);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 3);

        // Deleting the third makes the second current; the first stays on the (new) first row.
        ui.answers = {Btn::No};
        click(s->SpeedButton2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 3);
        QCOMPARE(ui.prompts.last().text, QString("Delete this record?"));
        click(s->SpeedButton2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 2);
        QCOMPARE(s->qAttendees->row(), 1);
        QCOMPARE(s->edAttendeesCount->text(), QString("2"));
        QCOMPARE(f.storedCount(cls), QString("2"));
        clickRow(s->grAttendees, 0);
        click(s->SpeedButton2);
        QCOMPARE(s->qAttendees->row(), 0);
        QCOMPARE(s->edAttendeesCount->text(), QString("1"));
        QCOMPARE(f.storedCount(cls), QString("1"));
        QCOMPARE(ui.prompts.size(), 3); // each delete asked
        QCOMPARE(ui.prompts.last().text, QString("Delete this record?"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // "Add a New Training Class", then at once "Add a Person to this Class":
    // the person goes to the new class, which is saved first though untouched,
    // not to the class shown before it.
    void attendeeOfAClassJustAdded()
    {
        RecordingUi ui;
        Training f;
        const int older = f.addClass(f.today.addDays(10), "Hall A");
        TTrainingClassesFrm* s = f.openScreen();
        click(s->BitBtn8);
        Dialogs d;
        d.add = [&](TAddAttendee_NEW_Dlg& dlg) {
            typeInto(dlg.edFirstName, "Lee");
            click(dlg.btnAddClose);
        };
        click(s->BitBtn7);
        QCOMPARE(f.count("SELECT COUNT(*) FROM CLASSES"), 2);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES A JOIN CLASSES C ON C.CLASSES_ID = A.ATTENDEES_CLASS_ID"
                         " WHERE A.ATTENDEES_FIRST_NAME = 'Lee' AND C.CLASSES_ID <> :C",
                         {{"C", older}}),
                 1);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The class picker from a manager's page: future classes only until the
    // box is ticked; the person's link, phone and typed comment are stored;
    // the training screen shows the star and the person's phase-1 date.
    void pickerFromManagerPage()
    {
        RecordingUi ui;
        Training f;
        const int prop = f.addProperty("Birch Court");
        const int later = f.addClass(f.today.addDays(20), "Hall Later");
        const int soon = f.addClass(f.today.addDays(10), "Hall Soon");
        f.addClass(f.today, "Hall Today");
        f.addClass(f.today.addDays(-5), "Hall Past");
        f.addTitle(7, "Manager");
        const int mgr = f.addPerson("Ann", "O'Neil");
        const int phone = f.addPhone(mgr, "555-4242", 2);
        f.exec("UPDATE ENTITY SET ENTITY_ADDR1 = '1 Main', ENTITY_CITY = 'Oakton', ENTITY_STATE = 'CA',"
               " ENTITY_ZIPCODE = '90002', ENTITY_EMAIL1 = 'ann@x.org', PRIMARY_PHONE_ID = :PH,"
               " P1_DATE = '2020-01-02' WHERE ENTITY_ID = :E",
               {{"PH", phone}, {"E", mgr}});
        f.exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, 3)", {{"P", prop}, {"E", mgr}});
        f.open();
        f.q("qProperty").locate("PROPERTY_ID", prop);
        QWidget* page = PropertyFrm->findChild<QWidget*>("NewMgrTab");
        PropertyFrm->PageControl1->setCurrentWidget(page);
        auto* button = child<QPushButton>(page, "btnMgrSelectTrainingClass");
        QCOMPARE(button->text(), QString("Select Training"));

        Dialogs d;
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Current Classes"));
            QCOMPARE(dlg.qClasses->recordCount(), 2);
            QCOMPARE(dlg.qClasses->asInt("CLASSES_ID"), later); // latest first
            click(dlg.cbShowAll);
            QCOMPARE(dlg.qClasses->recordCount(), 4);
            click(dlg.cbShowAll);
            QCOMPARE(dlg.qClasses->recordCount(), 2);
            QCOMPARE(dlg.edLastName->text(), QString("O'Neil"));
            QCOMPARE(dlg.edPropName->text(), QString("Birch Court"));
            QCOMPARE(dlg.edPhone->text(), QString("555-4242"));
            QCOMPARE(dlg.edEmail->text(), QString("ann@x.org"));
            QVERIFY(dlg.edFirstName->isReadOnly());
            clickRow(dlg.grClasses, 1);
            typeInto(dlg.edComment, "Needs parking");
            chooseWithKeys(dlg.cbxTitle, "Manager");
            click(dlg.btnAssign);
            QVERIFY(!dlg.isVisible());
        };
        click(button);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C AND ENTITY_ID = :E"
                         " AND ATTENDEES_PROP_ID = :P AND ATTENDEES_PROP_NAME = 'Birch Court'"
                         " AND ATTENDEES_LAST_NAME = 'O''Neil' AND ATTENDEES_PHONE = '555-4242'"
                         " AND ATTENDEES_ADDRESS = '1 Main' AND ATTENDEES_ZIP = '90002'"
                         " AND ATTENDEES_COMMENT = 'Needs parking' AND ATTENDEE_TITLE_ID = 7",
                         {{"C", soon}, {"E", mgr}, {"P", prop}}),
                 1);
        QCOMPARE(f.storedCount(soon), QString("1"));
        QCOMPARE(f.attendees("ENTITY_ID = :E", {{"E", mgr}}),
                 QStringList("Ann|O'Neil|Birch Court|1 Main|Oakton|CA|90002|555-4242|ann@x.org|Needs parking"));

        // On the training screen: the star and the person's phase-1 date.
        delete PropertyFrm;
        TTrainingClassesFrm* s = f.openScreen();
        f.q("qClasses").locate("CLASSES_ID", soon);
        QCOMPARE(s->qAttendees->recordCount(), 1);
        QCOMPARE(cell(s->grAttendees, 0, "in DB"), QString("*"));
        QCOMPARE(s->qAttendees->asDate("P1_DATE"), QDate(2020, 1, 2));

        // Copy to another class, past classes shown; with none listed the
        // picker asks for a class and inserts nothing.
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.cbxTitle->currentText(), QString("Manager")); // the attendee's title
            click(dlg.cbShowAll);
            clickRow(dlg.grClasses, dlg.qClasses->findRow("CLASSES_LOCATION", "Hall Past"));
            click(dlg.btnAssign);
        };
        click(s->SpeedButton3);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ENTITY_ID = :E AND ATTENDEE_TITLE_ID = 7",
                         {{"E", mgr}}),
                 2);
        f.exec("DELETE FROM CLASSES WHERE CLASSES_DATE > CURRENT_DATE");
        d.pick = [&](TCurrentClassesDlg& dlg) {
            QCOMPARE(dlg.qClasses->recordCount(), 0);
            click(dlg.btnAssign);
            QVERIFY(dlg.isVisible());
            click(dlg.btnCancel);
        };
        click(s->SpeedButton3);
        QCOMPARE(ui.promptTexts().last(), QString("Please highlight a Training Class first."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES"), 2);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The title filter limits the count and the phase-1 update; "All" lists everyone.
    void titleFilterAndPhase1()
    {
        RecordingUi ui;
        Training f;
        const QDate date = f.today.addDays(3);
        const int cls = f.addClass(date, "Hall A");
        f.addTitle(7, "Manager");
        f.addTitle(8, "Owner");
        const int mgr = f.addPerson("Ann", "Adams");
        const int owner = f.addPerson("Bob", "Baker");
        f.addAttendee(cls, "Ann", "Adams", 7, mgr);
        f.addAttendee(cls, "Bob", "Baker", 8, owner);
        f.addAttendee(cls, "Cy", "Carter", 7);
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QCOMPARE(s->cxTitle->itemText(0), QString("All"));
        chooseWithKeys(s->cxTitle, "Manager");
        QCOMPARE(s->edAttendeesCount->text(), QString("2"));
        click(s->SpeedButton1);
        QCOMPARE(f.scalar("SELECT P1_DATE FROM ENTITY WHERE ENTITY_ID = :E", {{"E", mgr}}).toDate(), date);
        QVERIFY(f.scalar("SELECT P1_DATE FROM ENTITY WHERE ENTITY_ID = :E", {{"E", owner}}).isNull());
        QCOMPARE(s->qAttendees->asDate("P1_DATE"), date); // Ann shown with the new date
        chooseWithKeys(s->cxTitle, "All");
        QCOMPARE(s->edAttendeesCount->text(), QString("3"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The class report: title at 1.5 on page 1, at 0.5 on page 2 with the
    // class block and heads again; rows in list order.
    void report()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A", "Bring ID");
        for (int i = 0; i < 40; ++i)
            f.addAttendee(cls, "P" + QString::number(i), QString("Zed%1").arg(i, 2, 10, QChar('0')));
        TTrainingClassesFrm* s = f.openScreen();
        const QString pdf = f.dir.filePath("class.pdf");
        {
            PdfAnswer answer(pdf);
            click(s->BitBtn4);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        QVERIFY(runTool("pdfinfo", {pdf}).contains("792 x 612"));
        const QString xml = runTool("pdftotext", {"-bbox", pdf, "-"});
        const QStringList pages = xml.split("<page ").mid(1);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const auto top = [](const QString& page, const QString& word) {
            static const QRegularExpression re(R"re(yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
            for (auto it = re.globalMatch(page); it.hasNext();) {
                const auto m = it.next();
                if (m.captured(2) == word)
                    return m.captured(1).toDouble() / 72.0;
            }
            return -1.0;
        };
        QVERIFY2(qAbs(top(pages[0], "(Page") - 1.5) < 0.12, qPrintable(QString::number(top(pages[0], "(Page"))));
        QVERIFY(qAbs(top(pages[0], "Led") - 1.8) < 0.12);
        QVERIFY(qAbs(top(pages[0], "Attendee") - 2.3) < 0.12);
        QVERIFY(qAbs(top(pages[1], "(Page") - 0.5) < 0.12);
        QVERIFY(qAbs(top(pages[1], "Led") - 0.8) < 0.12);
        QVERIFY(qAbs(top(pages[1], "Attendee") - 1.3) < 0.12);
        QVERIFY(top(pages[1], "Hall") > 0); // the class block again
        const QString flat = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        QVERIFY2(flat.contains("Training Class Report (Page #1)"), qPrintable(flat.left(400)));
        QVERIFY(flat.contains("Training Class Report (Page #2)"));
        QVERIFY(flat.contains("Bring ID"));
        int last = -1;
        for (int i = 0; i < 40; ++i) {
            const int at = flat.indexOf(QString("Zed%1").arg(i, 2, 10, QChar('0')));
            QVERIFY2(at > last, qPrintable(QString::number(i)));
            last = at;
        }
    }

    // The class report's attendee cells start at their left edge: no leading blank.
    void reportCellsWithoutLeadingBlank()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A");
        f.addAttendee(cls, "Pat", "Quill");
        TTrainingClassesFrm* s = f.openScreen();
        const QString pdf = f.dir.filePath("class.pdf");
        {
            PdfAnswer answer(pdf);
            click(s->BitBtn4);
        }
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
        const auto ws = pdfwords::read(pdf);
        const pdfwords::Word* name = nullptr;
        for (const auto& w : ws)
            if (w.text == "Pat")
                name = &w;
        QVERIFY(name);
        // Cell, its left edge (0.01 inch margin), the word that starts it.
        const struct {
            double left;
            const char* text;
        } cells[] = {{0.5, "Pat"},   {2.0, "Quill"},       {3.75, "555-0100"}, {4.75, "12"},
                     {6.5, "Springfield"}, {7.5, "CA"}, {8.0, "90001"},    {8.5, "note"}};
        for (const auto& c : cells) {
            const pdfwords::Word* w = nullptr;
            for (const auto& x : ws)
                if (x.text == c.text && qAbs(x.y1 - name->y1) < 0.02 && x.x1 > c.left - 0.05 &&
                    x.x1 < c.left + 0.3)
                    w = &x;
            QVERIFY2(w, c.text);
            // A blank in Arial 8 is 0.03 inch: the word starts within the margin and the glyph's side.
            QVERIFY2(w->x1 - c.left < 0.028, qPrintable(QString("%1 at %2").arg(c.text).arg(w->x1)));
        }
    }

    // The class date's calendar starts on Sunday, whatever the locale's first day.
    void classCalendarStartsOnSunday()
    {
        RecordingUi ui;
        const QLocale was;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        struct Back {
            QLocale l;
            ~Back() { QLocale::setDefault(l); }
        } back{was};
        QCOMPARE(QLocale().firstDayOfWeek(), Qt::Monday);
        Training f;
        f.addClass(f.today.addDays(3), "Hall A");
        TTrainingClassesFrm* s = f.openScreen();
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        auto* date = child<DbDateEdit>(s, "edClassDate");
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        QCalendarWidget* cal = date->calendar();
        QVERIFY(cal && cal->isVisible());
        QCOMPARE(cal->firstDayOfWeek(), Qt::Sunday);
        // The first day column reads Sunday.
        auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
        QVERIFY(view);
        const int firstDay = cal->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        const QString head = view->model()->index(0, firstDay).data().toString();
        QVERIFY2(head == cal->locale().dayName(Qt::Sunday, QLocale::ShortFormat) ||
                     head == cal->locale().standaloneDayName(Qt::Sunday, QLocale::ShortFormat),
                 qPrintable(head));
        QTest::keyClick(cal, Qt::Key_Escape);
    }

    // The attendee grids show an arrow only on the column the rows are ordered
    // by: none for the last-name order, the title's after a click.
    void attendeeGridArrows()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(f.today.addDays(3), "Hall A");
        f.addAttendee(cls, "Zoe", "Adams");
        f.addAttendee(cls, "Abe", "Young");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(arrowColumn(s->grAttendees), QString());
        QCOMPARE(cell(s->grAttendees, 0, "Last Name"), QString("Adams"));
        clickTitle(s->grAttendees, "ATTENDEES_FIRST_NAME");
        QCOMPARE(arrowColumn(s->grAttendees), QString("ATTENDEES_FIRST_NAME"));
        QCOMPARE(cell(s->grAttendees, 0, "First Name"), QString("Abe"));
        // A column the list does not order by leaves the arrow where it is.
        clickTitle(s->grAttendees, "ENTITY_FLAG");
        QCOMPARE(arrowColumn(s->grAttendees), QString("ATTENDEES_FIRST_NAME"));
        s->PageControl1->setCurrentIndex(2);
        QCOMPARE(arrowColumn(s->gridAllTrainees), QString());
        clickTitle(s->gridAllTrainees, "ATTENDEES_LAST_NAME");
        QCOMPARE(arrowColumn(s->gridAllTrainees), QString("ATTENDEES_LAST_NAME"));
    }

    // The workbook of the listed attendees (the filter applies), the labels with
    // and without the property line, the e-mail list.
    void workbookLabelsAndEmail()
    {
        RecordingUi ui;
        Training f;
        const int cls = f.addClass(QDate(2031, 5, 6), "Hall A", "Bring ID");
        const int empty = f.addClass(QDate(2030, 1, 1), "Hall Empty");
        f.addTitle(7, "Manager");
        f.addAttendee(cls, "Ann", "Adams", 7, 0, "a@x.org");
        f.addAttendee(cls, "Bob", "Baker", 0, 0, "");
        f.addAttendee(cls, "Cy", "Carter", 7, 0, "a@x.org");
        f.addAttendee(cls, "Di", "Dunn", 0, 0, "d@x.org");
        TTrainingClassesFrm* s = f.openScreen();
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), cls);

        chooseWithKeys(s->cxTitle, "Manager");
        click(s->BitBtn5);
        QCOMPARE(ui.opened.size(), 1);
        const ReadWorkbook wb = readWorkbook(ui.opened[0].toLocalFile());
        QCOMPARE(wb.value("A2").toString(), QString("List of Attendees"));
        QCOMPARE(wb.value("A4").toString(), QString("Class By : admin"));
        QVERIFY(wb.value("A5").toString().startsWith("Class Date : "));
        QCOMPARE(wb.value("A6").toString(), QString("Class Location : Hall A"));
        QCOMPARE(wb.value("A7").toString(), QString("Class Comments : Bring ID"));
        QCOMPARE(wb.value("A9").toString(), QString("Total # Attendees : 2"));
        QCOMPARE(wb.row(11).mid(1, 9), QVariantList({"First Name", "Last Name", "Property Name", "Phone Number",
                                                      "Street Address", "City", "State/Prov", "Zip/PC",
                                                      "Comments/Misc"}));
        QCOMPARE(wb.value("B13").toString(), QString("Ann"));
        QCOMPARE(wb.value("D13").toString(), QString("Adams Apts"));
        QCOMPARE(wb.value("B14").toString(), QString("Cy"));
        QVERIFY(wb.value("B15").toString().trimmed().isEmpty());

        Dialogs d;
        // E-mail list: the filtered rows, a repeat kept; then everyone, the empty address left out.
        QStringList memos;
        d.email = [&](TEmailListDlg& dlg) {
            memos << dlg.Memo1->toPlainText();
            QCOMPARE(dlg.Label1->text(), TEmailListDlg::copyHint());
            click(dlg.BitBtn1);
        };
        click(s->BitBtn9);
        chooseWithKeys(s->cxTitle, "All");
        s->qAttendees->moveTo(2);
        click(s->BitBtn9);
        QCOMPARE(s->qAttendees->row(), 2); // back on the attendee it was on
        f.q("qClasses").locate("CLASSES_ID", empty);
        click(s->BitBtn9);
        QCOMPARE(memos, QStringList({"a@x.org, a@x.org", "a@x.org, a@x.org, d@x.org",
                                     "No E-Mails Available in Selected List."}));
        f.q("qClasses").locate("CLASSES_ID", cls);

        // Labels: four lines with the property name, three and an empty line without.
        const auto labels = [&](bool withProperty, const QString& pdf) {
            d.labels = [&](TClassesLabelFrm& frm) {
                QCOMPARE(frm.windowTitle(), QString("Classes Labels"));
                QVERIFY(frm.cbIncludePropertyNameOnLabels->isChecked());
                if (!withProperty)
                    click(frm.cbIncludePropertyNameOnLabels);
                typeInto(frm.edMoveThisManySpacesToTheRight, "2");
                PdfAnswer answer(pdf);
                click(frm.BitBtn1);
            };
            click(s->BitBtn2);
            PropertyFixture::processDeletes();
            return runTool("pdftotext", {"-layout", pdf, "-"});
        };
        const QString with = labels(true, f.dir.filePath("with.pdf"));
        QVERIFY2(with.contains("Ann Adams") && with.contains("Adams Apts") && with.contains("Springfield, CA 90001"),
                 qPrintable(with));
        QVERIFY(with.contains("Di Dunn"));
        const QString without = labels(false, f.dir.filePath("without.pdf"));
        QVERIFY2(without.contains("Ann Adams") && !without.contains("Adams Apts") && without.contains("12 Elm St"),
                 qPrintable(without));
        QCOMPARE(s->qAttendees->row(), 0);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The title editor (its bars' captions whole) adds a title that the filter then offers; the pages and
    // the grid of all trainees follow the classes.
    void titlesAndPages()
    {
        RecordingUi ui;
        Training f;
        const int a = f.addClass(QDate(2031, 5, 6), "Hall A");
        const int b = f.addClass(QDate(2030, 1, 1), "Hall B");
        f.addAttendee(a, "Ann", "Adams");
        f.addAttendee(b, "Bob", "Baker");
        {
            TAttendeeTitlesDlg dlg;
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QString("Attendee Titles"));
            QCOMPARE(dlg.qTitles->recordCount(), 1);
            // Its bars show every caption whole.
            const QStringList crowded = screenfit::buttonsCrowded(&dlg);
            QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join('\n')));
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            click(dlg.findChild<DbUpdateBar*>("ubTitles")->button(DbUpdateBar::Insert));
            typeIntoCell(dlg.grTitles, "ATTENDEE_TITLE", "Resident");
            click(dlg.btnClose);
        }
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEE_TITLES WHERE ATTENDEE_TITLE = 'Resident'"), 1);
        TTrainingClassesFrm* s = f.openScreen();
        QVERIFY(s->cxTitle->findText("Resident") >= 0);
        s->PageControl1->setCurrentWidget(s->TabSheet1);
        QCOMPARE(s->qAllAttendees->recordCount(), 2);
        clickRow(s->gridAllTrainees, 1, true); // Bob Baker of class B
        QCOMPARE(s->PageControl1->currentWidget(), s->TrainingClassInfoTab);
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), b);
        QCOMPARE(s->qAttendees->asString("ATTENDEES_LAST_NAME"), QString("Baker"));
        s->PageControl1->setCurrentWidget(s->AllTrainingClassesTab);
        clickRow(s->gridAllTrainingClasses, 0, true);
        QCOMPARE(s->PageControl1->currentWidget(), s->TrainingClassInfoTab);
        QCOMPARE(f.q("qClasses").asInt("CLASSES_ID"), a);
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // The screen in the main window at its least size, on each page: every
    // control in sight, no text cut (the attendees' hint strip among them), no
    // button over another.
    void screenFits()
    {
        RecordingUi ui;
        Training f;
        const int a = f.addClass(QDate(2031, 5, 6), "Hall A");
        f.addAttendee(a, "Ann", "Adams");
        f.window->resize(1020, 750);
        TTrainingClassesFrm* s = f.openScreen();
        s->showMaximized();
        QCoreApplication::processEvents();
        QStringList problems = screenfit::controlsOutsideOnEveryPage(s);
        for (int i = 0; i < s->PageControl1->count(); ++i) {
            s->PageControl1->setCurrentIndex(i);
            problems << screenfit::truncatedTexts(s) << screenfit::buttonsCrowded(s);
        }
        s->PageControl1->setCurrentWidget(s->TrainingClassInfoTab);
        dialogscripts::screenshot(f.window.get(), "training_least_size");
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }

    // On "All Trainees" an attendee deleted by Ctrl+Del, and one added under
    // the grid's last row: the stored count of each class follows.
    void allTraineesKeepTheStoredCount()
    {
        RecordingUi ui;
        Training f;
        const int a = f.addClass(QDate(2031, 5, 6), "Hall A");
        const int b = f.addClass(QDate(2030, 1, 1), "Hall B");
        f.addAttendee(a, "Ann", "Adams");
        f.addAttendee(b, "Bob", "Baker");
        f.addAttendee(b, "Cy", "Carter");
        TTrainingClassesFrm* s = f.openScreen();
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        s->PageControl1->setCurrentWidget(s->TabSheet1);
        clickRow(s->gridAllTrainees, 1); // Bob Baker of class B
        ui.answers = {Btn::Yes};
        QTest::keyClick(s->gridAllTrainees, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", b}}), 1);
        QCOMPARE(f.storedCount(b), QString("1"));
        // Class A in front: a row added on the grid is its, saved by the page change.
        QVERIFY(f.q("qClasses").locate("CLASSES_ID", a));
        s->gridAllTrainees->setFocus();
        QTest::keyClick(s->gridAllTrainees, Qt::Key_Insert);
        QCOMPARE(s->qAllAttendees->state(), Dataset::Insert);
        typeIntoRow(s->gridAllTrainees, s->qAllAttendees->row(), "ATTENDEES_FIRST_NAME", "Dee");
        clickTab(s->PageControl1, s->TrainingClassInfoTab);
        QVERIFY(!s->qAllAttendees->isEditing());
        QCOMPARE(f.count("SELECT COUNT(*) FROM ATTENDEES WHERE ATTENDEES_CLASS_ID = :C", {{"C", a}}), 2);
        QCOMPARE(f.storedCount(a), QString("2"));
        QVERIFY2(ui.errors.isEmpty(), qPrintable(ui.errors.join('|')));
    }
};

WM_TEST_MAIN(TestTraining)
#include "tst_training.moc"
