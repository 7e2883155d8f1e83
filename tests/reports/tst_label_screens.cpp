/*
 * Drives the people and property label screens end to end and checks what they print. A temporary
 * database supplies the rows, and the test answers each modal dialog from code. Some runs are
 * checked as recorded text operations, measured in inches. Others are printed to a PDF and read
 * back through pdftotext's word boxes, measured in points, where 72 points make an inch.
 * `SetupAnswer` swaps the report setup dialog's runner for the length of a scope, and `ModalScope`
 * answers the form's own modal run. After each close, `flushDeletes` has to run before the test
 * checks that the screen's global pointer is null.
 */
#include "DbFixture.h"
#include "LabelTemplates.h"
#include "ModalRunner.h"
#include "ModalScope.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "ReportSetupAnswer.h"
#include "ReportPreview.h"
#include "ReportSetupDialog.h"
#include "TListOfPeopleLabelFrm.h"
#include "TrptPropertyLabels.h"
#include "WmTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// PDF positions may move by a point or two with the engine's text placement.
constexpr double kPtTol = 2.5;
// Tolerance for recorded positions, which are in inches and are compared without going through a
// PDF.
constexpr double kTol = 1e-6;

// A value of -1 in every field marks a word that was not found, so a missing word fails any
// position check that has a positive target.
struct WordBox {
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
};

// Words of a PDF's first page with their boxes, in points.
QMultiHash<QString, WordBox> pdfWords(const QString& file)
{
    // Reads only page one (`-l 1`) and writes the XML to stdout (`-`). If pdftotext cannot be
    // started, the output is empty and the hash stays empty.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), file,
                                          QStringLiteral("-")});
    // The result of the wait is ignored, so a run that times out just yields whatever output has
    // arrived by then.
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QMultiHash<QString, WordBox> words;
    // The hash is keyed by the word's text. For a word that appears more than once, `value()`
    // gives the last one inserted and `count()` gives how many there are.
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        words.insert(m.captured(5), {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                     m.captured(4).toDouble()});
    }
    return words;
}

// Answers the engine's setup dialog for the lifetime of the object.
struct SetupAnswer {
    // Every dialog the report system runs passes through this lambda. Only a `ReportSetupDialog`
    // reaches `answer`, and any other dialog is rejected.
    explicit SetupAnswer(std::function<int(ReportSetupDialog&)> answer)
        : previous(ReportSystem::setDialogRunner([answer](QDialog& d) {
              auto* setup = dynamic_cast<ReportSetupDialog*>(&d);
              return setup ? answer(*setup) : int(QDialog::Rejected);
          }))
    {
    }
    // Puts back the runner that was in place before, so nesting scopes restore runners in reverse
    // order.
    ~SetupAnswer() { ReportSystem::setDialogRunner(std::move(previous)); }
    ReportSystem::DialogRunner previous;
};

// The object is returned as a prvalue, so C++17 guaranteed elision leaves a single object. That
// means the previous runner is restored exactly once. When `runs` is given, it counts how many
// times the setup dialog was reached, which lets a test tell "printed" apart from "closed without
// printing".
SetupAnswer toPdf(const QString& file, int* runs = nullptr)
{
    return SetupAnswer([file, runs](ReportSetupDialog& d) {
        if (runs)
            ++*runs;
        return answerReportSetupWithFile(d, file);
    });
}


// Objects released with `deleteLater` are destroyed only when the DeferredDelete events are
// delivered. Without this flush, the checks that the global form pointers are null would run too
// early.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Two properties, each with one primary address. People added through `person` all belong to Birch
// Court.
struct LabelDb : DbFixture {
    LabelDb()
    {
        addLookups();
        birch = addProperty(QStringLiteral("Birch Court"));
        cedar = addProperty(QStringLiteral("Cedar Yard"));
        address(birch, 1, QStringLiteral("12 Oak Lane"), QStringLiteral("Kelverton"), QStringLiteral("90001"));
        address(cedar, 2, QStringLiteral("7 Mill Road"), QStringLiteral("Ashby"), QStringLiteral("90002"));
    }
    // Inserts the address row and then points the property's primary address at it. Both
    // statements use the same id.
    void address(int property, int id, const QString& line, const QString& city, const QString& zip)
    {
        exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY, PROP_STATE, "
             "PROP_ZIPCODE) VALUES (:ID, :P, :A, :C, 'CA', :Z)",
             {{"ID", id}, {"P", property}, {"A", line}, {"C", city}, {"Z", zip}});
        exec("UPDATE PROPERTY SET PRIMARY_PROP_ADDRESS_ID = :ID WHERE PROPERTY_ID = :P", {{"ID", id}, {"P", property}});
    }
    void person(int id, const QString& first, const QString& last, const QString& addr1)
    {
        // Every person gets entity type 3 and a Kelverton, CA 90001 address line, so each person's
        // third line is the same city line.
        exec("INSERT INTO ENTITY_ENH (ENTITY_ID, PROPERTY_ID, E_TYPE_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, "
             "ENTITY_ADDR1, ENTITY_CITY, ENTITY_STATE, ENTITY_ZIPCODE) VALUES (:ID, :P, 3, :F, :L, :A, 'Kelverton', "
             "'CA', '90001')",
             {{"ID", id}, {"P", birch}, {"F", first}, {"L", last}, {"A", addr1}});
    }
    // The people list's rows: each person with the property's name.
    std::unique_ptr<Dataset> peopleRows()
    {
        // Rows are ordered by last name, so labels come out in that order. For example, Zeta01 to
        // Zeta12, or Baker before Corner Shop.
        auto ds = std::make_unique<Dataset>(dm->dbMain);
        ds->setSqlText(
            "SELECT E.FIRST_NAME, E.LAST_OR_COMPANY_NAME, P.PROPERTY_NAME, E.ENTITY_ADDR1, E.ENTITY_CITY, "
            "E.ENTITY_STATE, E.ENTITY_ZIPCODE FROM ENTITY_ENH E JOIN PROPERTY P ON P.PROPERTY_ID = E.PROPERTY_ID "
            "ORDER BY E.LAST_OR_COMPANY_NAME");
        ds->open();
        return ds;
    }
    int birch = 0, cedar = 0;
};

// A list screen's calls, in their order.
TListOfPeopleLabelFrm* openLabels(QWidget* owner, Dataset* rows, bool propertyMode)
{
    // Mode 1 is the property layout and mode 0 is the people layout. The property-name check box
    // is hidden in property mode because property labels already start with the name.
    auto* f = new TListOfPeopleLabelFrm(owner);
    f->PrepareLabelScreen(propertyMode ? 1 : 0);
    f->SetTitle(propertyMode ? QStringLiteral("List of Properties Labels")
                             : QStringLiteral("List of People / Companies Labels"));
    f->SetLabelRows(rows);
    f->SetPropertyMode(propertyMode);
    f->cbIncludePropertyNameOnLabels->setVisible(!propertyMode);
    return f;
}

// The strings of the page's text operations, in the order they were recorded.
QStringList labelTexts(const RecordedPage& page)
{
    QStringList out;
    for (const ReportOp& op : page.texts())
        out << op.text;
    return out;
}
}  // namespace

// Each slot builds its own database and `RecordingUi`, so the error lists and global form pointers
// start empty in every test.
class TestLabelScreens : public QObject {
    Q_OBJECT
private slots:
    // The whole run as a person does it: Print, the setup dialog, a PDF on 5160.
    void personLabelsOnAvery5160()
    {
        RecordingUi ui;
        LabelDb db;
        // Person 1 has no first name, so their first line is "Zeta01" alone. Zero padding keeps
        // last-name order equal to id order.
        db.person(1, QString(), QStringLiteral("Zeta01"), QStringLiteral("Lane01"));
        for (int i = 2; i <= 12; ++i)
            db.person(i, QStringLiteral("Ann"), QStringLiteral("Zeta%1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("Lane%1").arg(i, 2, 10, QLatin1Char('0')));
        auto rows = db.peopleRows();
        // Starts away from the first row so the test can show that the run moves the list back to
        // row 0.
        rows->moveTo(5);

        QWidget owner;
        TListOfPeopleLabelFrm* f = openLabels(&owner, rows.get(), false);
        // The test expects the global `ListOfPeopleLabelFrm` to point at the form that was just
        // built.
        QCOMPARE(ListOfPeopleLabelFrm, f);
        QCOMPARE(f->windowTitle(), QStringLiteral("List of People / Companies Labels"));
        QCOMPARE(f->Panel1->caption(), QStringLiteral("List of People / Companies Labels"));
        QCOMPARE(f->size(), QSize(873, 400));
        // It opens on the stock both layouts are on, so what it shows is what prints.
        QCOMPARE(f->stock->cbxLabelStyle->count(), 137);
        QCOMPARE(f->stock->cbxLabelStyle->currentText(), QStringLiteral("Avery 5160"));
        QCOMPARE(f->stock->edLabelsAcross->text(), QStringLiteral("3"));
        QCOMPARE(f->stock->edLabelsDown->text(), QStringLiteral("10"));
        QVERIFY(f->cbIncludePropertyNameOnLabels->isChecked());
        QCOMPARE(f->ReportSystem1.setupCaption, QStringLiteral("Output Options"));
        QCOMPARE(f->ReportSystem1.title, QStringLiteral("ReportPrinter Report"));

        QList<bool> disabledWhilePrinting;
        // Wraps the form's own handler so that, on each label, the test records whether the
        // dataset's controls are disabled at that moment.
        f->PeopleLabels.onLabelPrint = [f, &rows, &disabledWhilePrinting](ReportPage& p, bool& valid) {
            disabledWhilePrinting << rows->controlsDisabled();
            f->PeopleLabelsLabelPrint(p, valid);
        };

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("people.pdf"));
        int setups = 0;
        // Declared before `modal` so that the setup answer is in place when the Print click inside
        // the modal run reaches the report system.
        SetupAnswer answer = toPdf(pdf, &setups);
        int closeFromRight = 0;
        // Only the label form itself is answered. The test shows it, measures the Close button,
        // and clicks Print (`BitBtn1`). The form's result then becomes the result of the modal
        // run.
        ModalScope modal([&](QDialog& d) {
            if (&d != f)
                return int(QDialog::Rejected);
            d.show();
            // The distance from the form's right edge to the left edge of the Close button, in
            // widget coordinates.
            closeFromRight = f->width() - f->btnClose->mapTo(f, QPoint(0, 0)).x();
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            return d.result();
        });
        f->ShowModal();
        flushDeletes();
        QCOMPARE(closeFromRight, 100);

        QCOMPARE(setups, 1);
        QVERIFY(!ListOfPeopleLabelFrm);  // closed and freed after the run
        // One entry per person, 12 in all, and each one true, so the controls stayed disabled for
        // the whole print.
        QCOMPARE(disabledWhilePrinting, QList<bool>(12, true));
        // After printing, the list is on row 0, not on row 5 where it started.
        QCOMPARE(rows->row(), 0);  // the list stands on its first row
        QVERIFY(!rows->controlsDisabled());
        QVERIFY(ui.errors.isEmpty());

        const auto words = pdfWords(pdf);
        // Line height of the default label font. `lineHeight` returns inches, so multiplying by 72
        // gives points. For example, the first line's bottom should sit at 36 + lh points.
        const double lh = ReportFonts::lineHeight(ReportFont{QStringLiteral("MS Sans Serif"), 8}) * 72;
        // The first label's first line: the 5160 origin, one line high; no blank before a lone last name.
        const WordBox first = words.value(QStringLiteral("Zeta01"));
        // 0.188 in × 72 = 13.536 pt, the left margin of the 5160 sheet.
        QVERIFY2(qAbs(first.xMin - 0.188 * 72) < kPtTol, qPrintable(QString::number(first.xMin)));
        QVERIFY2(first.yMin >= 0.5 * 72 - kPtTol && qAbs(first.yMax - (0.5 * 72 + lh)) < kPtTol,
                 qPrintable(QStringLiteral("%1..%2").arg(first.yMin).arg(first.yMax)));
        // Third column.
        QVERIFY(qAbs(words.value(QStringLiteral("Lane03")).xMin - (0.188 + 2 * 2.75) * 72) < kPtTol);
        // The eleventh label: second column of the fourth row.
        const WordBox eleventh = words.value(QStringLiteral("Zeta11"));
        // Label 11 has index 10. With 3 across, that is row 10 / 3 = 3 and column 10 % 3 = 1. So x
        // = (0.188 + 2.75) × 72 = 211.536 pt.
        QVERIFY(qAbs(words.value(QStringLiteral("Lane11")).xMin - (0.188 + 2.75) * 72) < kPtTol);
        // Row 3 at a 1.0 in pitch puts the top at (0.5 + 3) × 72 = 252 pt, and the bottom is one
        // line height below that.
        QVERIFY2(qAbs(eleventh.yMax - ((0.5 + 3 * 1.0) * 72 + lh)) < kPtTol, qPrintable(QString::number(eleventh.yMax)));
        // "Birch Court" is split into two words by the PDF, so "Court" appears once per label.
        QCOMPARE(words.count(QStringLiteral("Court")), 12);  // the property name on every label
    }

    // Shift, property-name box, empty first name and the label font, label by label.
    void personLabelLines()
    {
        RecordingUi ui;
        LabelDb db;
        db.person(1, QStringLiteral("Ann"), QStringLiteral("Baker"), QStringLiteral("3 Elm Street"));
        db.person(2, QString(), QStringLiteral("Corner Shop"), QStringLiteral("9 Pine Way"));
        auto rows = db.peopleRows();
        QWidget owner;
        TListOfPeopleLabelFrm* f = openLabels(&owner, rows.get(), false);
        f->show();

        // The font dialog: OK takes the chosen font, Cancel keeps the example's.
        int offered = 0;
        {
            // Reads the size the font dialog opens with, then accepts it with Liberation Serif 12.
            // `BitBtn4` is the stock panel's font button.
            ModalScope modal([&offered](QDialog& d) {
                auto* fd = qobject_cast<QFontDialog*>(&d);
                if (!fd)
                    return int(QDialog::Rejected);
                offered = fd->currentFont().pointSize();
                fd->setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 12));
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(f->stock->BitBtn4, Qt::LeftButton);
        }
        // The check below is on Label3, the stock panel's example label.
        QCOMPARE(offered, 8);  // the dialog starts on the example's font
        {
            // The font is changed but the dialog is rejected, so the example label must keep the
            // font from the earlier OK.
            ModalScope modal([](QDialog& d) {
                qobject_cast<QFontDialog*>(&d)->setCurrentFont(QFont(QStringLiteral("Courier New"), 20));
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(f->stock->BitBtn4, Qt::LeftButton);
        }
        // The family is unchanged after Cancel, which also shows that the layout prints in
        // Liberation Serif 12, as the recorded ops confirm below.
        QCOMPARE(f->stock->Label3->font().family(), QStringLiteral("Liberation Serif"));

        // Types the text the way a user would: focus the box, select the old value, then send key
        // presses. The spin box's validator decides what gets through.
        auto type = [](QSpinBox* box, const QString& text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        type(f->edMoveThisManySpacesToTheRight, QStringLiteral("3"));
        type(f->edMoveThisManyLinesDown, QStringLiteral("2"));
        type(f->edMoveThisManyLinesDown, QStringLiteral("x-"));  // not a whole number: refused
        QCOMPARE(f->edMoveThisManyLinesDown->value(), 2);

        // `lineHeight` in inches, which matches the recorded ops, so no ×72 here.
        const double lh = ReportFonts::lineHeight(ReportFont{QStringLiteral("Liberation Serif"), 12});
        // Three spaces from the shift go in front of every line. The empty first name of Corner
        // Shop adds no leading blank.
        const QStringList withName = {"   Ann Baker", "   Birch Court", "   3 Elm Street", "   Kelverton, CA 90001",
                                      "   Corner Shop", "   Birch Court", "   9 Pine Way", "   Kelverton, CA 90001"};
        ReportRecording rec = f->ReportSystem1.record(f->PeopleLabels);
        QCOMPARE(labelTexts(rec.pages[0]), withName);
        const auto ops = rec.pages[0].texts();
        QCOMPARE(ops[0].font.name, QStringLiteral("Liberation Serif"));
        QCOMPARE(ops[0].font.size, 12.0);
        QVERIFY(qAbs(ops[0].y - (0.5 + 2 * lh)) < kTol);  // two empty lines at the top
        QVERIFY(qAbs(ops[3].y - (0.5 + 5 * lh)) < kTol);
        QVERIFY(qAbs(ops[4].x - (0.188 + 2.75)) < kTol);  // the next label, next column
        QVERIFY(qAbs(ops[4].y - (0.5 + 2 * lh)) < kTol);

        // Unchecking drops the property-name line. Setting the shift back to 0 removes the leading
        // spaces.
        QTest::mouseClick(f->cbIncludePropertyNameOnLabels, Qt::LeftButton);
        QVERIFY(!f->cbIncludePropertyNameOnLabels->isChecked());
        type(f->edMoveThisManySpacesToTheRight, QStringLiteral("0"));
        rec = f->ReportSystem1.record(f->PeopleLabels);
        // Four lines per label become three, and recording again leaves the list on row 0.
        QCOMPARE(labelTexts(rec.pages[0]), (QStringList{"Ann Baker", "3 Elm Street", "Kelverton, CA 90001",
                                                        "Corner Shop", "9 Pine Way", "Kelverton, CA 90001"}));
        QCOMPARE(rows->row(), 0);

        // Escape closes without printing.
        int setups = 0;
        // The counter checks that Escape closes the screen without reaching the setup dialog. The
        // file answer is never used because the expected count stays at zero.
        SetupAnswer answer = toPdf(QString(), &setups);
        QTest::keyClick(f, Qt::Key_Escape);
        flushDeletes();
        // Zero setups means nothing was printed. The null global pointer means the form was freed.
        QCOMPARE(setups, 0);
        QVERIFY(!ListOfPeopleLabelFrm);
    }

    // Property mode prints the procedure's columns on the property layout.
    void propertyLabels()
    {
        RecordingUi ui;
        LabelDb db;
        Dataset rows(db.dm->dbMain);
        rows.setSqlText("SELECT * FROM SP_PROP_MGR_INSPEC_3");
        rows.open();
        QWidget owner;
        // The steps of `openLabels` are written out here so the property layout's pitch can be
        // changed before `PrepareLabelScreen` runs.
        auto* f = new TListOfPeopleLabelFrm(&owner);
        f->PropertyLabels.geometry.hPitch = 3.0;  // tells the two layouts apart
        // The test relies on `PrepareLabelScreen(1)` keeping the 3.0 in pitch set just above.
        f->PrepareLabelScreen(1);
        f->SetLabelRows(&rows);
        f->SetPropertyMode(true);
        f->cbIncludePropertyNameOnLabels->setVisible(false);
        f->edMoveThisManySpacesToTheRight->setValue(1);
        QCOMPARE(&f->currentLayout(), &f->PropertyLabels);

        // The property procedure gives one label per property: the name, the street, then "City,
        // ST ZIP". The one-space shift prefixes each line.
        const ReportRecording rec = f->ReportSystem1.record(f->currentLayout());
        QCOMPARE(labelTexts(rec.pages[0]), (QStringList{" Birch Court", " 12 Oak Lane", " Kelverton, CA 90001",
                                                        " Cedar Yard", " 7 Mill Road", " Ashby, CA 90002"}));
        // The fourth text starts the second label, which sits one pitch across: 0.188 + 3.0 =
        // 3.188 in. That could only come from `PropertyLabels`.
        QVERIFY(qAbs(rec.pages[0].texts()[3].x - (0.188 + 3.0)) < kTol);

        // No rows: no labels at all.
        Dataset none(db.dm->dbMain);
        // Property ids are never negative here, so this query returns an empty result. It is used
        // to check that no rows give a page with no text.
        none.setSqlText("SELECT * FROM SP_PROP_MGR_INSPEC_3 WHERE SP_FP_PROPERTY_ID < 0");
        none.open();
        f->SetLabelRows(&none);
        QVERIFY(f->ReportSystem1.record(f->currentLayout()).pages[0].texts().isEmpty());
        // Deleting the form directly must also clear the global pointer, without any deferred
        // delete.
        delete f;
        QVERIFY(!ListOfPeopleLabelFrm);
    }

    // A stock chosen from the list sets the layout; one without a known sheet does not.
    void choosingAStock()
    {
        if (LabelTemplates::templateCount() == 0)
            WM_SKIP("glabels-data is not installed (scripts/install-deps.sh installs it)");
        RecordingUi ui;
        QWidget owner;
        // `f` is declared after `owner`, so it is destroyed first and the parent never deletes it
        // a second time. No rows are needed because only the stock panel is exercised.
        auto f = std::unique_ptr<TListOfPeopleLabelFrm>(openLabels(&owner, nullptr, false));
        f->show();
        f->stock->cbxLabelStyle->setFocus();
        // Avery 5160 is at index 13, and the next entry is Avery 5161. Choosing it changes only
        // the people layout.
        QTest::keyClick(f->stock->cbxLabelStyle, Qt::Key_Down);
        QCOMPARE(f->stock->cbxLabelStyle->currentText(), QStringLiteral("Avery 5161"));
        QCOMPARE(f->PeopleLabels.geometry.stock, QStringLiteral("Avery 5161"));
        QCOMPARE(f->stock->edLabelsAcross->text(), QStringLiteral("2"));
        QCOMPARE(f->stock->edLabelsDown->text(), QStringLiteral("10"));
        QCOMPARE(f->PropertyLabels.geometry.stock, QStringLiteral("Avery 5160"));  // the other mode's layout

        // "Avery 2160": no template, a published mini-sheet from the project's table.
        QTest::keyClick(f->stock->cbxLabelStyle, Qt::Key_Home);
        // Index 0 of the stock list. Its preset comes from the stock table, a 4.25 × 10 in sheet,
        // 1 across and 4 down.
        QCOMPARE(f->stock->cbxLabelStyle->currentText(), QStringLiteral("Avery 2160"));
        QCOMPARE(f->PeopleLabels.geometry.pageSize, QSizeF(4.25, 10));
        QCOMPARE(f->stock->edLabelsAcross->text(), QStringLiteral("1"));
        QCOMPARE(f->stock->edLabelsDown->text(), QStringLiteral("4"));
        QVERIFY(ui.errors.isEmpty());
        // Down to "Avery 2660", which no source gives: the layout of "Avery 2186" stays.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(f->stock->cbxLabelStyle, Qt::Key_Down);
        // Six steps down from index 0 reach Avery 2660. The expected result is one error, the
        // combo moved back to Avery 2186, and the layout kept.
        QCOMPARE(ui.errors, QStringList{QStringLiteral("No sheet layout is known for \"Avery 2660\"; the labels keep "
                                                       "the layout of \"Avery 2186\".")});
        QCOMPARE(f->stock->cbxLabelStyle->currentText(), QStringLiteral("Avery 2186"));
        QCOMPARE(f->PeopleLabels.geometry.stock, QStringLiteral("Avery 2186"));
    }

    // A stock of the table printed to PDF: its own paper (a 4.25 x 10 in
    // mini-sheet, not Letter), the labels where the published figures put them.
    void labelSheetFromTheTable()
    {
        RecordingUi ui;
        LabelDb db;
        // Five labels on a four-label sheet, so the fifth falls on a second page.
        for (int i = 1; i <= 5; ++i)
            db.person(i, QStringLiteral("Ann"), QStringLiteral("Mini%1").arg(i), QStringLiteral("Row%1").arg(i));
        auto rows = db.peopleRows();
        QWidget owner;
        auto f = std::unique_ptr<TListOfPeopleLabelFrm>(openLabels(&owner, rows.get(), false));
        f->show();
        f->stock->cbxLabelStyle->setFocus();
        // Home selects Avery 2160, the table's mini-sheet, as the people layout.
        QTest::keyClick(f->stock->cbxLabelStyle, Qt::Key_Home);
        QCOMPARE(f->PeopleLabels.geometry.stock, QStringLiteral("Avery 2160"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("mini.pdf"));
        {
            // The scope ends right after `execute`, so the PDF is written before it is read and
            // the previous runner is back in place.
            SetupAnswer answer = toPdf(pdf);
            f->ReportSystem1.execute(f->currentLayout());
        }
        QVERIFY(ui.errors.isEmpty());
        QProcess p;
        // Unlike `pdfWords`, this reads every page, so the page sizes of both sheets can be
        // counted.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression pageRe(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
        QList<QSizeF> pages;
        for (auto it = pageRe.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        // Four labels a sheet: two sheets, each 306 x 720 points.
        QCOMPARE(pages.size(), 2);
        // 4.25 in × 72 = 306 pt wide and 10 in × 72 = 720 pt high, within one point.
        for (const QSizeF& page : pages)
            QVERIFY2(qAbs(page.width() - 4.25 * 72) < 1 && qAbs(page.height() - 10 * 72) < 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        const auto words = pdfWords(pdf);
        const WordBox first = words.value(QStringLiteral("Mini1"));
        const WordBox fourth = words.value(QStringLiteral("Mini4"));
        // "Ann" appears on every label. The value checked is the last one inserted, and all of
        // them share the 0.81 in × 72 = 58.32 pt left margin.
        QVERIFY2(qAbs(words.value(QStringLiteral("Ann")).xMin - 0.81 * 72) < kPtTol,
                 qPrintable(QString::number(words.value(QStringLiteral("Ann")).xMin)));
        // The first label's top may sit anywhere from the 0.5 in top margin down to before 1 in.
        QVERIFY2(first.yMin >= 0.5 * 72 - kPtTol && first.yMin < 1.0 * 72, qPrintable(QString::number(first.yMin)));
        // One label down per inch.
        QVERIFY2(qAbs((fourth.yMin - first.yMin) - 3 * 72) < kPtTol, qPrintable(QString::number(fourth.yMin)));
        // `pdfWords` reads page one only, so Mini5 being absent shows it went to the second sheet.
        QVERIFY(!words.contains(QStringLiteral("Mini5")));  // on the second sheet
    }

    // The preview of the labels stays open after the label screen that started
    // it has closed, maximised inside the screen; Escape closes it.
    void labelPreviewOutlivesTheScreen()
    {
        RecordingUi ui;
        LabelDb db;
        db.person(1, QStringLiteral("Ann"), QStringLiteral("Baker"), QStringLiteral("3 Elm Street"));
        auto rows = db.peopleRows();
        // The form is parented to a widget inside a 1020 × 750 main window. The preview is a
        // separate top-level window, so it can outlive the form.
        QMainWindow main;
        auto* list = new QWidget(&main);
        main.setCentralWidget(list);
        main.resize(1020, 750);
        main.show();
        // The global pointer is checked as null after the modal run, so the preview cannot depend
        // on the form still existing.
        TListOfPeopleLabelFrm* f = openLabels(list, rows.get(), false);
        // Preview destination, so no file is written. The empty third value is the unused file
        // path.
        SetupAnswer preview([](ReportSetupDialog& d) {
            d.setChoice({ReportDestination::Preview, ReportFileFormat::Pdf, {}});
            return int(QDialog::Accepted);
        });
        // Every dialog is answered by clicking Print on the form. The setup dialog itself goes
        // through `preview` rather than this scope.
        ModalScope modal([&](QDialog& d) {
            d.show();
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            return d.result();
        });
        f->ShowModal();
        flushDeletes();
        QCoreApplication::processEvents();
        QVERIFY(!ListOfPeopleLabelFrm);
        ReportPreview* shown = nullptr;
        // The preview is searched for among the visible top-level widgets after the form has gone.
        // If more than one matches, the last one wins.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
                shown = p;
        QVERIFY(shown);
        QCOMPARE(shown->pageCount(), 1);
        // The frame, including its title bar, must fit inside the screen's available area and not
        // only the client part.
        QVERIFY(shown->isMaximized());
        const QRect avail = shown->screen()->availableGeometry();
        QVERIFY2(avail.contains(shown->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown->x()).arg(shown->y()).arg(shown->width()).arg(shown->height())));
        // `QPointer` becomes null when the preview is destroyed, which is the proof that Escape
        // closed and freed it.
        QPointer<ReportPreview> alive(shown);
        shown->activateWindow();
        QTest::keyClick(shown, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!alive);
        QVERIFY(ui.errors.isEmpty());
    }

    // Cancelling the setup dialog prints nothing and closes the screen all the same.
    void cancelledSetupClosesTheScreen()
    {
        RecordingUi ui;
        LabelDb db;
        db.person(1, QStringLiteral("Ann"), QStringLiteral("Baker"), QStringLiteral("3 Elm Street"));
        db.person(2, QStringLiteral("Bob"), QStringLiteral("Cole"), QStringLiteral("4 Elm Street"));
        auto rows = db.peopleRows();
        // Starts on row 1 to show that a cancelled run leaves the row where it was, unlike a
        // finished run, which leaves it on row 0.
        rows->moveTo(1);
        QWidget owner;
        TListOfPeopleLabelFrm* f = openLabels(&owner, rows.get(), false);
        // Every setup dialog is rejected, as if the user cancelled it.
        SetupAnswer cancel([](ReportSetupDialog&) { return int(QDialog::Rejected); });
        ModalScope modal([&](QDialog& d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_Return);  // the default button prints
            return d.result();
        });
        f->ShowModal();
        flushDeletes();
        QVERIFY(!ListOfPeopleLabelFrm);
        // The row is unchanged and the controls are enabled again, even though nothing printed.
        QCOMPARE(rows->row(), 1);
        QVERIFY(!rows->controlsDisabled());
    }

    // The hidden labels screen: its three types from the two procedures.
    void propertyLabelsScreen()
    {
        RecordingUi ui;
        LabelDb db;
        // The test expects `launch` to create the screen and set the global `rptPropertyLabels` to
        // it.
        TrptPropertyLabels* s = TrptPropertyLabels::launch();
        QCOMPARE(rptPropertyLabels, s);
        s->show();
        QCOMPARE(s->windowTitle(), QStringLiteral("Labels"));
        QCOMPARE(s->cbxReportType->currentText(), QStringLiteral("Property Labels"));
        QCOMPARE(s->stock->cbxLabelStyle->currentText(), QStringLiteral("Avery 5160"));
        QCOMPARE(s->stock->edLabelsAcross->text(), QStringLiteral("3"));
        QVERIFY(!s->Button1->isVisible());
        QCOMPARE(s->ReportSystem1.setupCaption, QStringLiteral("Report Setup"));
        QCOMPARE(s->ReportSystem1.title, QStringLiteral("Wardmere Labels"));

        int labels = 0;
        // Counts the labels passed to the screen's own print handler.
        s->LabelShell1.onLabelPrint = [s, &labels](ReportPage& p, bool& valid) {
            ++labels;
            s->LabelShell1LabelPrint(p, valid);
        };
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        {
            SetupAnswer answer = toPdf(pdf);
            QTest::mouseClick(s->BitBtn1, Qt::LeftButton);
        }
        // One label per property in `LabelDb`.
        QCOMPARE(labels, 2);
        // After the run, the cursor is closed. Its SQL still names the procedure that ran.
        QVERIFY(!s->IB_Cursor1->isOpen());
        QVERIFY(s->IB_Cursor1->sqlText().contains(QStringLiteral("SP_PROP_MGR_INSPEC_3")));
        const auto words = pdfWords(pdf);
        QVERIFY(words.contains(QStringLiteral("Birch")) && words.contains(QStringLiteral("Ashby,")));
        QVERIFY(qAbs(words.value(QStringLiteral("Birch")).xMin - 0.188 * 72) < kPtTol);

        // Manager labels: the other procedure, one empty label per property.
        s->cbxReportType->setFocus();
        // One step down in the report type combo selects Manager Labels, which uses the `_4_ASC`
        // procedure.
        QTest::keyClick(s->cbxReportType, Qt::Key_Down);
        QCOMPARE(s->reportType(), QStringLiteral("Manager Labels"));
        labels = 0;
        {
            SetupAnswer answer = toPdf(pdf);
            QTest::mouseClick(s->BitBtn1, Qt::LeftButton);
        }
        QCOMPARE(labels, 2);
        QVERIFY(s->IB_Cursor1->sqlText().contains(QStringLiteral("SP_PROP_MGR_INSPEC_4_ASC")));
        // The manager labels carry no text, so the PDF has no words even though two labels were
        // printed.
        QVERIFY(pdfWords(pdf).isEmpty());
        QVERIFY(ui.errors.isEmpty());

        QTest::mouseClick(s->btnClose, Qt::LeftButton);
        flushDeletes();
        // The Close button frees the screen once deferred deletes have been flushed.
        QVERIFY(!rptPropertyLabels);
    }
};

WM_TEST_MAIN(TestLabelScreens)
#include "tst_label_screens.moc"
