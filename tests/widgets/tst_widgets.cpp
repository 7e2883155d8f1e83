/*
 * Drives the data-bound widgets against the datasets that a DatasetFixture creates through its
 * registry: grid models, bound line edits, check boxes, date edits, lookup combos, memos, images,
 * and the navigation, update and search bars. Each test binds its controls, opens the datasets,
 * acts through the controls or the dataset, and then checks the dataset's state and row, the
 * values read back from the database with scalar(), and the base colour taken from ColourScheme.
 * Messages go to a RecordingUi. The tests expect one created in scope to receive errors and to
 * answer prompts without being handed to anything. The last tests cover TLcComboBox's key and
 * description and textcap's length limit on stored text.
 */
#include "../dataset/DatasetFixture.h"
#include "ColourScheme.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "RecordingUi.h"
#include "TLcComboBox.h"
#include "TextCap.h"
#include "Typing.h"
#include "WmTest.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The state colours (browse, editing, inserting, searching, deleting) are compared through this
// Base role, so a control's state colour is assumed to live in its palette's Base.
QColor baseOf(QWidget* w) { return w->palette().color(QPalette::Base); }

// A prompt answerer that also notes the colour of a control while it asks.
struct ColourAtPromptUi : RecordingUi {
    // Stays null unless a test sets it; while null, ask() records nothing and only answers.
    QWidget* watched = nullptr;
    // Stays an invalid QColor if ask() is never called, so a compare against it then fails rather
    // than passing by chance.
    QColor seen;
    // Samples the colour before delegating, so what is kept is the colour on screen while the
    // question is up, not after the answer has undone it.
    int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) override
    {
        if (watched)
            seen = baseOf(watched);
        return RecordingUi::ask(text, caption, icon, buttons);
    }
};

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. deleteShowsTheDeletingColour sets the deleting colour to
    // blue, and without this reset later tests would compare against that colour instead of the
    // scheme's defaults.
    void cleanup() { ColourScheme::instance().reset(); }

    // Two QAbstractItemModelTesters watch every signal both models emit while the dataset moves,
    // inserts, cancels, appends, posts, deletes, refreshes, reorders and closes; the row counts
    // trace the expected effect of each step.
    void gridModelStaysConsistent()
    {
        DatasetFixture f;
        RecordingUi ui;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d1 = f.reg.create(DatasetFixture::detail1Def());
        DatasetModel mm(m), dm(d1);
        // In QtTest mode, any signal sequence that leaves the model inconsistent fails the current
        // test at that point, not only at the count checks.
        QAbstractItemModelTester t1(&mm, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&dm, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m->open();
        d1->open();
        QCOMPARE(mm.rowCount(), 3);
        QCOMPARE(dm.rowCount(), 3);
        // The detail model follows the row of the dataset it was built against: moving from the
        // first to the second row there leaves 1 detail row instead of 3.
        m->next();
        QCOMPARE(dm.rowCount(), 1);
        // The insert shows at once as a model row, 3 to 4, and the cancel takes it back out to 3.
        m->insert();
        QCOMPARE(mm.rowCount(), 4);
        m->cancel();
        QCOMPARE(mm.rowCount(), 3);
        // The appended row is index 3, after the three existing ones, and the value set on the
        // dataset is readable through the model before any post.
        m->append();
        m->setValue(QStringLiteral("NAME"), QStringLiteral("Zulu"));
        QCOMPARE(mm.data(mm.index(3, mm.modelColumn(QStringLiteral("NAME")))).toString(), QStringLiteral("Zulu"));
        m->post();
        // The delete asks for confirmation, and RecordingUi answers it from this list; after the
        // append and post there are 4 rows, and the delete brings that to 3.
        ui.answers = {Btn::Yes}; // the confirmation
        m->remove();
        QCOMPARE(mm.rowCount(), 3);
        {
            // The refresh and first() happen inside the guard's scope; the detail count is checked
            // only after the scope closes and the guard has been destroyed.
            Dataset::ControlsGuard g(m);
            m->refresh();
            m->first();
        }
        QCOMPARE(dm.rowCount(), 3);
        // A change of order on an open dataset must still pass the tester; closing then empties
        // both models to 0 rows.
        m->setOrder(2, true);
        m->close();
        QCOMPARE(mm.rowCount(), 0);
        QCOMPARE(dm.rowCount(), 0);
    }

    void gridPresentsAndEditsInPlace()
    {
        DatasetFixture f;
        DatasetDef def = DatasetFixture::masterDef();
        // The width and centring set in the definition should reach the grid's column width, 150,
        // and the cells' TextAlignmentRole.
        def.columns[0].width = 150;
        def.columns[0].centred = true;
        // A column marked hidden in the definition gets no model column at all, so modelColumn()
        // returns -1 for it.
        ColumnDef hid;
        hid.name = QStringLiteral("STAMP");
        hid.hidden = true;
        def.columns << hid;
        Dataset* m = f.reg.create(def);
        Dataset* l = f.reg.create(DatasetFixture::lookupDef());
        m->open();
        l->open();
        DbGrid grid;
        grid.setDataset(m);
        grid.setLookupColumn(QStringLiteral("L_NAME"), l);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        DatasetModel* model = grid.datasetModel();
        const int nameCol = model->modelColumn(QStringLiteral("NAME"));
        QCOMPARE(model->modelColumn(QStringLiteral("STAMP")), -1);
        // The header text expected is the column's caption with two leading spaces.
        QCOMPARE(model->headerData(nameCol, Qt::Horizontal).toString(), QStringLiteral("  Name"));
        QCOMPARE(grid.columnWidth(nameCol), 150);
        QCOMPARE(model->data(model->index(0, nameCol), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        const int flagCol = model->modelColumn(QStringLiteral("FLAG"));
        // FLAG is shown as a check state; the first fixture row reads as Checked, and a checked
        // value reads back as "Y".
        QCOMPARE(model->data(model->index(0, flagCol), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Check box cell on another row: the dataset moves there and edits.
        QVERIFY(model->setData(model->index(1, flagCol), Qt::Checked, Qt::CheckStateRole));
        // Setting data on a row other than the current one moves the dataset to that row first and
        // puts it in Edit.
        QCOMPARE(m->row(), 1);
        QCOMPARE(m->state(), Dataset::Edit);
        QCOMPARE(m->asString(QStringLiteral("FLAG")), QStringLiteral("Y"));
        // Leaving the row posts it.
        grid.setCurrentIndex(model->index(2, nameCol));
        // Moving the grid's current index off the edited row posts it, so the database already
        // holds "Y" for row 2; the value read back is trimmed before the compare.
        QCOMPARE(m->row(), 2);
        QCOMPARE(f.scalar(QStringLiteral("SELECT FLAG FROM MASTER WHERE M_ID = 2")).toString().trimmed(), QStringLiteral("Y"));
        // The dataset's moves move the grid.
        m->first();
        // The link works both ways: a move made by the dataset moves the grid's current index.
        QCOMPARE(grid.currentIndex().row(), 0);
        // Lookup editor writes key and description.
        const QModelIndex lk = model->index(0, model->modelColumn(QStringLiteral("L_NAME")));
        // The lookup column's editor is a combo filled from the lookup dataset's 3 rows.
        QWidget* ed = grid.delegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), lk);
        auto* cb = qobject_cast<QComboBox*>(ed);
        QVERIFY(cb);
        QCOMPARE(cb->count(), 3);
        cb->setCurrentIndex(cb->findText(QStringLiteral("Two")));
        // Choosing "Two" writes the key, L_ID = 2, and the shown description together.
        grid.delegate()->setModelData(cb, model, lk);
        delete ed;
        QCOMPARE(m->asInt(QStringLiteral("L_ID")), 2);
        QCOMPARE(model->data(lk).toString(), QStringLiteral("Two"));
        // A text cell.
        QVERIFY(model->setData(model->index(0, nameCol), QStringLiteral("Alpha X")));
        m->post();
        // Concatenating NAME with L_ID shows both edits stored by one post: "Alpha X" followed by
        // key 2 gives "Alpha X2".
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME || L_ID FROM MASTER WHERE M_ID = 1")).toString(),
                 QStringLiteral("Alpha X2"));
        // Title click orders among the ordering entries, ascending then descending.
        clickTitle(&grid, QStringLiteral("CODE"));
        // A click on the CODE title picks ordering entry 2, ascending; a second click on the same
        // title turns it descending, so the highest code, "30", comes first.
        QCOMPARE(m->currentOrder(), 2);
        QVERIFY(!m->orderDescending());
        clickTitle(&grid, QStringLiteral("CODE"));
        QVERIFY(m->orderDescending());
        QCOMPARE(model->data(model->index(0, model->modelColumn(QStringLiteral("CODE")))).toString(), QStringLiteral("30"));
    }

    void controlsEditInPlaceWithStateColours()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* l = f.reg.create(DatasetFixture::lookupDef());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* name = new DbLineEdit;
        auto* code = new DbLineEdit;
        auto* flag = new DbCheckBox;
        auto* born = new DbDateEdit;
        auto* combo = new DbLookupCombo;
        auto* nav = new DbNavigationBar;
        auto* upd = new DbUpdateBar;
        // The pointers are of different widget types, so the list must be spelled as QWidget* for
        // the range loop to compile.
        for (QWidget* w : std::initializer_list<QWidget*>{name, code, flag, born, combo, nav, upd})
            lay->addWidget(w);
        name->bind(m, QStringLiteral("NAME"));
        code->bind(m, QStringLiteral("CODE"));
        flag->bind(m, QStringLiteral("FLAG"));
        born->bind(m, QStringLiteral("BORN"));
        combo->bind(m, QStringLiteral("L_ID"), l);
        nav->setDataset(m);
        upd->setDataset(m);
        m->open();
        l->open();
        form.show();
        QCOMPARE(name->text(), QStringLiteral("Alpha"));
        QCOMPARE(combo->currentText(), QStringLiteral("One"));
        QVERIFY(flag->isChecked());
        QVERIFY(born->isNull());
        // The bars start on the first row in Browse, so Prior is disabled, Edit is enabled and
        // Post is disabled.
        QVERIFY(!nav->button(DbNavigationBar::Prior)->isEnabled());
        QVERIFY(upd->button(DbUpdateBar::Edit)->isEnabled());
        QVERIFY(!upd->button(DbUpdateBar::Post)->isEnabled());
        // The browsing colour is kept so that the colour after the post can be checked against it.
        const QColor browse = baseOf(name);

        // Typing into a browsing row enters Edit, the control turns the editing colour.
        name->setFocus();
        // Places the cursor at the end without a selection, so the typed " One" is appended
        // instead of replacing "Alpha".
        name->end(false);
        // A browsing control is not read-only: typing into it is what puts the dataset in Edit.
        QVERIFY(!name->isReadOnly());
        QTest::keyClicks(name, QStringLiteral(" One"));
        QCOMPARE(name->text(), QStringLiteral("Alpha One"));
        QCOMPARE(m->state(), Dataset::Edit);
        QCOMPARE(baseOf(name), ColourScheme::instance().editing());
        QVERIFY(upd->button(DbUpdateBar::Post)->isEnabled());
        code->setText(QStringLiteral("77"));
        // QLineEdit::setText does not emit textEdited, so the test emits it to stand for a user's
        // edit; the combo's activated is emitted for the same reason after setCurrentIndex.
        emit code->textEdited(code->text());
        flag->click();
        born->setValue(QDate(2001, 5, 6));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Three")));
        emit combo->activated(combo->currentIndex());
        // Moving with the navigation bar writes pending text and posts.
        nav->button(DbNavigationBar::Next)->click();
        QCOMPARE(m->row(), 1);
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(baseOf(name), browse);
        QCOMPARE(f.scalar(QStringLiteral("SELECT NAME || '|' || CODE || '|' || FLAG || '|' || BORN || '|' || L_ID || '|' || L_NAME "
                                         "FROM MASTER WHERE M_ID = 1")).toString(),
                 QStringLiteral("Alpha One|77|N|2001-05-06|3|Three"));
        // After the move the controls show the second row: "Bravo" with lookup "Two".
        QCOMPARE(name->text(), QStringLiteral("Bravo"));
        QCOMPARE(combo->currentText(), QStringLiteral("Two"));

        // Insert shows the inserting colour; cancel from the bar drops the row.
        upd->button(DbUpdateBar::Insert)->click();
        QCOMPARE(m->state(), Dataset::Insert);
        QCOMPARE(baseOf(name), ColourScheme::instance().inserting());
        QVERIFY(name->text().isEmpty());
        // Cancelling the insert from the bar drops the unsaved row, so the count is back to 3.
        upd->button(DbUpdateBar::Cancel)->click();
        QCOMPARE(m->recordCount(), 3);

        // A bad number is refused with a message and the row stays editable.
        RecordingUi ui;
        // "12x" is not a number. The post is refused with one error that quotes the text, and the
        // row stays in Edit.
        code->setText(QStringLiteral("12x"));
        emit code->textEdited(code->text());
        upd->button(DbUpdateBar::Post)->click();
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].contains(QLatin1String("12x")), qPrintable(ui.errors[0]));
        QCOMPARE(m->state(), Dataset::Edit);
        upd->button(DbUpdateBar::Cancel)->click();
        // Cancel restores the control to the stored value of the current row, "20".
        QCOMPARE(code->text(), QStringLiteral("20"));

        // Clearing the date stores null.
        born->setValue(QDate(2002, 1, 1));
        // An invalid QDate stands for an empty date, and posting stores SQL NULL rather than a
        // date.
        born->setValue(QDate());
        m->post();
        QVERIFY(f.scalar(QStringLiteral("SELECT BORN FROM MASTER WHERE M_ID = 2")).isNull());
    }

    void memoImageAndGridTextEditors()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        Dataset* d2 = f.reg.create(DatasetFixture::detail2Def());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* memo = new DbMemo;
        auto* pic = new DbImage;
        lay->addWidget(memo);
        lay->addWidget(pic);
        // The second detail dataset is positioned by the first master row, whose note is "note
        // one" and which has no picture yet.
        memo->bind(d2, QStringLiteral("NOTE"));
        pic->bind(d2, QStringLiteral("PIC"));
        m->open();
        d2->open();
        form.show();
        QCOMPARE(memo->toPlainText(), QStringLiteral("note one"));
        QVERIFY(pic->image().isNull());
        // Setting the memo's text is enough to put its dataset in Edit.
        memo->setPlainText(QStringLiteral("line 1\nline 2"));
        QCOMPARE(d2->state(), Dataset::Edit);
        QImage img(40, 20, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QByteArray png;
        {
            // The buffer is scoped so it is closed before the bytes are stored in PIC; the 40x20
            // size checked next proves the PNG decoded.
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
        }
        d2->setValue(QStringLiteral("PIC"), png);
        QCOMPARE(pic->image().size(), QSize(40, 20));
        d2->post(); // the memo's pending text is written first
        QCOMPARE(f.scalar(QStringLiteral("SELECT NOTE FROM DETAIL2 WHERE D2_ID = 1")).toString(),
                 QStringLiteral("line 1\nline 2"));
        // A text editor in a number cell: untouched leaves the row alone, a bad
        // value is refused, a good one written.
        RecordingUi ui;
        DbGrid grid;
        grid.setDataset(m);
        DatasetModel* model = grid.datasetModel();
        const QModelIndex code = model->index(0, model->modelColumn(QStringLiteral("CODE")));
        // A number cell gets a QLineEdit editor, loaded with the cell's text "10".
        QWidget* ed = grid.delegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), code);
        auto* le = qobject_cast<QLineEdit*>(ed);
        QVERIFY(le);
        grid.delegate()->setEditorData(le, code);
        QCOMPARE(le->text(), QStringLiteral("10"));
        // Writing back unchanged text must not start an edit, so the dataset stays in Browse.
        grid.delegate()->setModelData(le, model, code);
        QCOMPARE(m->state(), Dataset::Browse);
        le->setText(QStringLiteral("ten"));
        // "ten" is refused with one error; "11" is then written, and after the post the database
        // holds 11.
        grid.delegate()->setModelData(le, model, code);
        QCOMPARE(ui.errors.size(), 1);
        le->setText(QStringLiteral("11"));
        grid.delegate()->setModelData(le, model, code);
        delete ed;
        m->post();
        QCOMPARE(f.scalar(QStringLiteral("SELECT CODE FROM MASTER WHERE M_ID = 1")).toInt(), 11);
    }

    // A message about a field names it as the screen labels it, wherever the
    // label stands; with no label, the column's caption.
    void messagesNameTheLabel_data()
    {
        // Each row sets the same control in a different layout, with another label ("Something
        // Else") close by. The message must strip "&" and ":" from "&Member Name:", and with no
        // label it falls back to the column caption "Name".
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("named");
        QTest::newRow("form row") << "form" << "Member Name";
        QTest::newRow("left in a grid") << "left" << "Member Name";
        QTest::newRow("above in a grid") << "above" << "Member Name";
        QTest::newRow("before in a row") << "row" << "Member Name";
        QTest::newRow("buddy elsewhere") << "buddy" << "Member Name";
        QTest::newRow("group title") << "group" << "Member Name";
        QTest::newRow("none") << "none" << "Name";
    }
    void messagesNameTheLabel()
    {
        QFETCH(QString, where);
        QFETCH(QString, named);
        DatasetFixture f;
        RecordingUi ui;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        QWidget form;
        auto* outer = new QVBoxLayout(&form);
        auto* name = new DbLineEdit;
        auto* label = new QLabel(QStringLiteral("&Member Name:"));
        auto* other = new QLabel(QStringLiteral("Something Else"));
        auto* upd = new DbUpdateBar;
        if (where == "form") {
            auto* l = new QFormLayout;
            l->addRow(other, new QLineEdit);
            l->addRow(label, name);
            outer->addLayout(l);
        } else if (where == "left" || where == "above") {
            auto* l = new QGridLayout;
            l->addWidget(other, 0, 0);
            // For "left" the label is at (1,0), left of the control at (1,1). For "above" it is at
            // (0,1), directly over it, while the other label sits at (0,0).
            l->addWidget(label, where == "left" ? 1 : 0, where == "left" ? 0 : 1);
            l->addWidget(name, 1, 1);
            outer->addLayout(l);
        } else if (where == "row") {
            auto* l = new QHBoxLayout;
            l->addWidget(other);
            l->addWidget(new QLineEdit);
            l->addWidget(label);
            // The spacing between label and control must not stop the label from counting as the
            // control's own.
            l->addSpacing(8);
            l->addWidget(name);
            outer->addLayout(l);
        } else if (where == "buddy") {
            // The other label stands between the two, so only the buddy link ties this label to
            // the control.
            label->setBuddy(name);
            outer->addWidget(label);
            outer->addWidget(other);
            outer->addWidget(name);
        } else if (where == "group") {
            // A group box title has no colon, and it names the one control in the box.
            auto* g = new QGroupBox(QStringLiteral("Member Name"));
            (new QVBoxLayout(g))->addWidget(name);
            outer->addWidget(g);
        } else {
            outer->addWidget(name);
        }
        outer->addWidget(upd);
        name->bind(m, QStringLiteral("NAME"));
        upd->setDataset(m);
        m->open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        name->setFocus();
        // Select-all and Delete through real key events empty the required field, and a real click
        // posts it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::mouseClick(upd->button(DbUpdateBar::Post), Qt::LeftButton);
        // Exactly one error, and it starts with the field named as the screen labels it; the row
        // stays editable and is cancelled so the fixture closes cleanly.
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY2(ui.errors[0].startsWith(QStringLiteral("Field '%1' must have a value").arg(named)),
                 qPrintable(ui.errors[0]));
        QVERIFY(m->isEditing());
        m->cancel();
    }

    void deleteShowsTheDeletingColour()
    {
        DatasetFixture f;
        ColourAtPromptUi ui;
        // No refuses the delete confirmation.
        ui.answers = {Btn::No};
        // A colour the scheme would not use by default, so the colour seen during the prompt can
        // only have come from the delete.
        ColourScheme::instance().setDeleting(QColor(Qt::blue)); // as after connect
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* name = new DbLineEdit;
        auto* upd = new DbUpdateBar;
        lay->addWidget(name);
        lay->addWidget(upd);
        name->bind(m, QStringLiteral("NAME"));
        upd->setDataset(m);
        // Set after binding, so only the colour during the prompt is recorded.
        ui.watched = name;
        m->open();
        m->last();
        upd->button(DbUpdateBar::Delete)->click();
        // While the question is asked the control shows the deleting colour. After No, no error is
        // raised, all 3 rows remain and the colour is gone.
        QCOMPARE(ui.seen, QColor(Qt::blue));
        QVERIFY(ui.errors.isEmpty()); // No is a silent cancel
        QCOMPARE(m->recordCount(), 3);
        QVERIFY(baseOf(name) != QColor(Qt::blue));
    }

    // On a new row a check box shows the inserting colour around its tick
    // square, never in it: unticked stays empty, ticked shows its tick.
    void checkBoxOnNewRowKeepsItsSquare()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* flag = new DbCheckBox;
        flag->setText(QStringLiteral("Crime Prevention Topic"));
        lay->addWidget(flag);
        flag->bind(m, QStringLiteral("FLAG"));
        m->open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        m->append();
        QCOMPARE(m->state(), Dataset::Insert);
        const QColor inserting = ColourScheme::instance().inserting();
        // The indicator rectangle comes from the widget's own style, so the pixels checked match
        // wherever this style draws the square.
        const auto square = [flag] {
            QStyleOptionButton opt;
            opt.initFrom(flag);
            return flag->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, flag);
        };
        // The share of the square's inner pixels that are light, and of those near the inserting colour.
        const auto look = [&](double* light, double* coloured) {
            // The grab is in device pixels, so logical coordinates are scaled by the ratio. The
            // square is inset by 3 pixels to skip its border.
            const QImage img = flag->grab().toImage();
            const qreal dpr = img.devicePixelRatio();
            const QRect r = square().adjusted(3, 3, -3, -3);
            int n = 0, l = 0, c = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor px = img.pixelColor(int(x * dpr), int(y * dpr));
                    ++n;
                    l += px.lightness() > 200;
                    // A pixel counts as coloured when its three channel differences from the
                    // inserting colour sum below 60: differences of 20, 20 and 19 give 59 and
                    // count, while 20 in each gives 60 and does not.
                    c += qAbs(px.red() - inserting.red()) + qAbs(px.green() - inserting.green()) +
                             qAbs(px.blue() - inserting.blue()) < 60;
                }
            *light = double(l) / n;
            *coloured = double(c) / n;
        };
        double light = 0, coloured = 0;
        QVERIFY(!flag->isChecked());
        look(&light, &coloured);
        // Unticked on a new row, the inside of the square is more than 95% light, and no pixel
        // there is near the inserting colour.
        QVERIFY2(light > 0.95 && coloured == 0, qPrintable(QString("%1 %2").arg(light).arg(coloured)));
        // Behind the square: the inserting colour.
        const QImage img = flag->grab().toImage();
        // Two pixels right of the square and two above the bottom edge lies the widget's own
        // background, which on a new row must be exactly the inserting colour.
        const QPoint behind(square().right() + 2, flag->height() - 2);
        QCOMPARE(img.pixelColor(behind * img.devicePixelRatio()), inserting);

        // The click lands in the square's centre; in Insert state it ticks the box and writes "Y".
        QTest::mouseClick(flag, Qt::LeftButton, {}, square().center());
        QVERIFY(flag->isChecked());
        QCOMPARE(m->asString(QStringLiteral("FLAG")), QStringLiteral("Y"));
        look(&light, &coloured);
        // The tick: dark pixels on a light square.
        QVERIFY2(light > 0.3 && light < 0.95 && coloured == 0,
                 qPrintable(QString("%1 %2").arg(light).arg(coloured)));
        // Once the insert is cancelled the widget stops filling its background.
        m->cancel();
        // Back in browse: no colour behind it.
        QVERIFY(!flag->autoFillBackground());
    }

    // A grid shows an arrow only on the column its rows are ordered by.
    void gridArrowOnlyOnTheOrderingColumn()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        DbGrid grid;
        grid.setDataset(m);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* h = grid.horizontalHeader();
        DatasetModel* model = grid.datasetModel();
        // The statement's own order: no arrow.
        QCOMPARE(m->currentOrder(), 0);
        QCOMPARE(h->sortIndicatorSection(), -1);
        // A title without an ordering moves nothing.
        clickTitle(&grid, QStringLiteral("FLAG"));
        QCOMPARE(m->currentOrder(), 0);
        QCOMPARE(h->sortIndicatorSection(), -1);
        // NAME is ordering entry 1. The first click shows the arrow ascending on its section, and
        // a second click flips it to descending.
        clickTitle(&grid, QStringLiteral("NAME"));
        QCOMPARE(m->currentOrder(), 1);
        QCOMPARE(h->sortIndicatorSection(), model->modelColumn(QStringLiteral("NAME")));
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        clickTitle(&grid, QStringLiteral("NAME"));
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        clickTitle(&grid, QStringLiteral("FLAG"));
        QCOMPARE(h->sortIndicatorSection(), model->modelColumn(QStringLiteral("NAME")));
        // Back to the statement's order: the arrow goes.
        {
            // Setting order 0 inside the guard clears the arrow, which is checked after the
            // guard's scope ends.
            Dataset::ControlsGuard g(m);
            m->setOrder(0);
        }
        QCOMPARE(h->sortIndicatorSection(), -1);
    }

    // Rows ordered by a column the grid hides show no arrow on any title (nor on
    // the one standing where the hidden column would be); shown again, its title
    // takes the arrow back.
    void gridArrowNotOnAHiddenOrderingColumn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("left out of the grid's columns") << "columns";
        QTest::newRow("hidden by the grid's settings") << "settings";
        QTest::newRow("hidden in the view") << "view";
    }
    void gridArrowNotOnAHiddenOrderingColumn()
    {
        QFETCH(QString, how);
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        m->open();
        DbGrid grid;
        grid.setDataset(m);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* h = grid.horizontalHeader();
        DatasetModel* model = grid.datasetModel();
        const QString code = QStringLiteral("CODE");
        // Every column of the master definition. With CODE shown, the model has exactly these 8
        // columns.
        const QStringList all = {"M_ID", "NAME", "CODE", "STAMP", "L_ID", "L_NAME", "FLAG", "BORN"};
        // "columns" drops CODE from the model's visible list, "settings" marks it hidden in the
        // model, and "view" only hides the view's section, so the column stays in the model.
        const auto setCodeShown = [&](bool shown) {
            if (how == QLatin1String("columns")) {
                QStringList cols = all;
                if (!shown)
                    cols.removeAll(code);
                model->setVisibleColumns(cols);
            } else if (how == QLatin1String("settings")) {
                model->setColumnHidden(code, !shown);
            } else {
                grid.setColumnHidden(model->modelColumn(code), !shown);
            }
        };
        // The order is changed inside a ControlsGuard, as a screen's own choice of order would be.
        const auto orderBy = [&](int entry, bool descending) {
            Dataset::ControlsGuard g(m);
            m->setOrder(entry, descending);
        };
        // The title holding the arrow, empty for none.
        const auto arrow = [&] {
            const int s = h->sortIndicatorSection();
            return s < 0 ? QString() : (grid.isColumnHidden(s) ? "hidden " : "") + model->columnName(s);
        };
        setCodeShown(true);
        QCOMPARE(model->columnCount(), int(all.size()));
        // NAME keeps the arrow whether CODE is shown or not.
        orderBy(1, false);
        QCOMPARE(arrow(), QStringLiteral("NAME"));
        setCodeShown(false);
        QCOMPARE(arrow(), QStringLiteral("NAME"));
        // Ordered by the hidden column, as a screen's choice of order does it.
        orderBy(2, true);
        QCOMPARE(m->currentOrder(), 2);
        QCOMPARE(arrow(), QString());
        setCodeShown(true);
        QCOMPARE(arrow(), code);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        setCodeShown(false);
        QCOMPARE(arrow(), QString());
        // A click on a shown title orders by it and takes the arrow; the hidden one gets none back.
        clickTitle(&grid, QStringLiteral("NAME"));
        QCOMPARE(m->currentOrder(), 1);
        QCOMPARE(arrow(), QStringLiteral("NAME"));
    }

    void searchBarFindsByTypedCriteria()
    {
        DatasetFixture f;
        Dataset* m = f.reg.create(DatasetFixture::masterDef());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* name = new DbLineEdit;
        auto* sb = new DbSearchBar;
        lay->addWidget(name);
        lay->addWidget(sb);
        name->bind(m, QStringLiteral("NAME"));
        sb->setDataset(m);
        m->open();
        form.show();
        // Search mode empties the bound controls and gives them the searching colour, so the
        // criteria are typed into the same controls.
        sb->searchButton()->click();
        QCOMPARE(m->state(), Dataset::Search);
        QVERIFY(name->text().isEmpty());
        QCOMPARE(baseOf(name), ColourScheme::instance().searching());
        // The lower-case "o'" with its quote must find "O'Brien" and no other row, which leaves
        // one record in Browse.
        name->setText(QStringLiteral("o'"));
        emit name->textEdited(name->text());
        sb->findButton()->click();
        QCOMPARE(m->state(), Dataset::Browse);
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(name->text(), QStringLiteral("O'Brien"));
        QVERIFY(sb->clearButton()->isEnabled());
        // Clearing the search brings back all 3 rows and disables Clear again.
        sb->clearButton()->click();
        QCOMPARE(m->recordCount(), 3);
        QVERIFY(!sb->clearButton()->isEnabled());
    }

    void lcComboKeyAndDescription_data()
    {
        // The list holds key 0 "All Areas" and key 3 twice ("North", then "South"). A key picks
        // its first match, while a description must match in case exactly. Only a selection that
        // finds an item counts as a change, and key 0 counts too.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("changes");
        QTest::newRow("nothing selected") << "none" << "" << 0 << "" << 0;
        QTest::newRow("key first match") << "key" << "3" << 3 << "North" << 1;
        QTest::newRow("key no match") << "key" << "7" << 0 << "" << 0;
        QTest::newRow("description") << "desc" << "South" << 3 << "South" << 1;
        QTest::newRow("description case") << "desc" << "south" << 0 << "" << 0;
        QTest::newRow("key 0") << "key" << "0" << 0 << "All Areas" << 1;
    }
    void lcComboKeyAndDescription()
    {
        QFETCH(QString, action);
        QFETCH(QString, arg);
        QFETCH(int, key);
        QFETCH(QString, description);
        QFETCH(int, changes);
        TLcComboBox cb;
        int fired = 0;
        QObject* loadSender = nullptr;
        // OnChange counts notifications. OnLoadList rebuilds the list and notes the sender that
        // LoadList passed in.
        cb.OnChange = [&](QObject*) { ++fired; };
        cb.OnLoadList = [&](QObject* sender) {
            loadSender = sender;
            cb.clear();
            cb.AddItem(0, QStringLiteral("All Areas"));
            cb.AddItem(3, QStringLiteral("North"));
            cb.AddItem(3, QStringLiteral("South"));
        };
        cb.LoadList(this);
        QCOMPARE(loadSender, this);
        QCOMPARE(cb.count(), 3);
        QCOMPARE(fired, 0); // loading never notifies
        if (action == QLatin1String("key"))
            cb.SetKey(arg.toInt());
        else if (action == QLatin1String("desc"))
            cb.SetDescription(arg);
        QCOMPARE(cb.Key(), key);
        QCOMPARE(cb.Description(), description);
        QCOMPARE(fired, changes);
        // An entry without an item reads as key 0, and the list clears.
        cb.addItem(QStringLiteral("plain"));
        cb.setCurrentIndex(cb.count() - 1);
        QCOMPARE(cb.Key(), 0);
        QCOMPARE(cb.Description(), QString());
        cb.clear();
        QCOMPARE(cb.Key(), 0);
        // On the cleared list SetKey(3) finds nothing, so no further change is counted.
        cb.SetKey(3);
        QCOMPARE(fired, changes);
        // With no OnLoadList handler set, LoadList adds no items.
        TLcComboBox empty;
        empty.LoadList(nullptr); // no handler: nothing happens
        QCOMPARE(empty.count(), 0);
    }

    void lcComboUserChoiceNotifies()
    {
        TLcComboBox cb;
        cb.AddItem(1, QStringLiteral("One"));
        cb.AddItem(2, QStringLiteral("Two"));
        // AddItem does not select anything, so the index stays at -1.
        QCOMPARE(cb.currentIndex(), -1);
        QSignalSpy spy(&cb, &TLcComboBox::Changed);
        // setCurrentIndex is a program selection and emits no Changed; the test emits activated to
        // stand for the user's choice, which emits Changed once.
        cb.setCurrentIndex(1); // programmatic selection: no notification
        QCOMPARE(spy.count(), 0);
        emit cb.activated(0);
        QCOMPARE(spy.count(), 1);

        // An editable one notifies on each typed key, not on selections by the program.
        cb.setEditable(true);
        cb.show();
        spy.clear();
        cb.setCurrentIndex(1);
        QCOMPARE(spy.count(), 0);
        QTest::keyClicks(cb.lineEdit(), "xy");
        QCOMPARE(spy.count(), 2);
        cb.setCurrentIndex(0);
        QCOMPARE(spy.count(), 2);
    }

    // A box whose column keeps its text in another form counts the length of
    // that form, here one longer than what was typed (the full upper case:
    // "ß" -> "SS"): what would take it past the column is cut, what came last
    // first, and a key typed into a full box is refused.
    void capCountsTheStoredForm()
    {
        RecordingUi ui;
        QLineEdit box;
        // The limit is 10, the caption is "Code" and the stored form is the upper case. The box
        // shows the stored form: "ß" becomes "SS", so it adds 2 where the typed text added 1.
        textcap::watch(
            &box, [] { return 10; }, [] { return QStringLiteral("Code"); },
            [](const QString& t) { return t.toUpper(); });
        // The box must be the active window for QTest's key clicks to reach it.
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // At 10 characters the key is refused and the text is unchanged. At 9, "I" plus "SS" makes
        // 11, and the last "S" is cut to give "ABCDEFGHIS". At 8 and 7, "SS" fits whole, giving 10
        // and 9 characters.
        const QList<QPair<QString, QString>> cases = {{"ABCDEFGHIJ", "ABCDEFGHIJ"},
                                                      {"ABCDEFGHI", "ABCDEFGHIS"},
                                                      {"ABCDEFGH", "ABCDEFGHSS"},
                                                      {"ABCDEFG", "ABCDEFGSS"}};
        for (const auto& [start, shown] : cases) {
            box.setText(start);
            box.end(false);
            QTest::keyClicks(&box, QString::fromUtf8("ß"));
            QCOMPARE(box.text(), shown);
        }
        // Processes pending events so that any deferred prompt would have been recorded before the
        // check that none was raised.
        QCoreApplication::processEvents();
        QVERIFY(ui.prompts.isEmpty()); // one key at a time: cut without a word
    }
};

WM_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
