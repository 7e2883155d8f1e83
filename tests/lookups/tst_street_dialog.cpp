/*
 * Checks the street picker dialog against a Streets.txt written into a fresh temporary folder for
 * each case: how it loads and filters the file, how typed keys move the selection and the caption,
 * and how Return, Escape and a double click end it. Each case builds the folder with makeFolder
 * and passes its path to the dialog's constructor, which reads the file at once, so ListBox1 and
 * chosenStreet can be checked right after construction. The oversized case keeps a RecordingUi
 * alive while the dialogs load and then reads back the prompt texts it holds.
 */
#include "RecordingUi.h"
#include "TStreetNameDlg.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes lines as Streets.txt in dir and returns the folder path with a trailing slash, the form
// the dialog's constructor takes; returns an empty string when the file cannot be created. The
// temporary folder must still exist when the dialog is constructed, since the file is read there.
QString makeFolder(QTemporaryDir& dir, const QByteArray& lines)
{
    QFile f(dir.filePath("Streets.txt"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(lines);
    return dir.path() + '/';
}

// Mixed case on purpose: 'Main St' and 'market st' share the prefix MA, so m, a picks Main St, the
// first in file order, and only a third key r reaches market st, while MAP in capitals still finds
// MAPLE AVE.
const QByteArray kStreets = "ELM ST\nMain St\nMAPLE AVE\nmarket st\nOAK DR\n";

} // namespace

class TestStreetDialog : public QObject {
    Q_OBJECT
private slots:
    void loadsLinesInFileOrderAndSelectsTheFirst()
    {
        QTemporaryDir dir;
        TStreetNameDlg dlg(makeFolder(dir, kStreets), nullptr);
        // Five lines give five rows, kept in file order and in their own case.
        QCOMPARE(dlg.ListBox1->count(), 5);
        QCOMPARE(dlg.ListBox1->item(3)->text(), QString("market st"));
        // With nothing typed, the first row is the selection.
        QCOMPARE(dlg.chosenStreet(), QString("ELM ST"));
        QCOMPARE(dlg.windowTitle(), QString("Street List"));
        QCOMPARE(dlg.size(), QSize(352, 358));
    }

    // A huge file is read in part, with a message; lines that are not text are
    // left out.
    void oversizedOrBinaryFile()
    {
        // Kept alive across both dialogs so it gathers the prompts they raise; it is cleared
        // between the two halves.
        RecordingUi ui;
        QTemporaryDir dir;
        QByteArray big;
        // Reserving the full 50 MiB up front keeps the append loop below from reallocating.
        big.reserve(50 * 1024 * 1024);
        // The head mixes a CRLF line, a line with a control byte, and a line with invalid bytes
        // and a NUL. Only ELM ST, without its carriage return, and Main St should survive.
        static const char head[] = "ELM ST\r\nbad\x01line\n\xff\xfe\x00zz\nMain St\n";
        // sizeof head - 1 keeps the embedded NUL and drops only the terminator; building from a
        // plain char pointer would stop at the first NUL.
        big += QByteArray(head, sizeof head - 1);
        // Repeats a plain line until the file reaches 50 MiB, far more lines than kMaxStreets, so
        // the load has to stop at the cap.
        while (big.size() < 50 * 1024 * 1024)
            big += "SOME LONG STREET NAME THAT REPEATS\n";
        QElapsedTimer t;
        t.start();
        TStreetNameDlg dlg(makeFolder(dir, big), nullptr);
        // Load time is logged, not asserted.
        qInfo("50 MB street file: %lld ms", t.elapsed());
        // The two text lines from the head plus the repeats fill the list exactly to the cap.
        QCOMPARE(dlg.ListBox1->count(), TStreetNameDlg::kMaxStreets);
        QCOMPARE(dlg.ListBox1->item(0)->text(), QString("ELM ST"));
        QCOMPARE(dlg.ListBox1->item(1)->text(), QString("Main St"));
        // Exactly one prompt is raised: the cut notice.
        QCOMPARE(ui.promptTexts(), QStringList{TStreetNameDlg::streetsCutText()});

        // A short file with a binary line is not cut: no message.
        ui.clear();
        QTemporaryDir small;
        // The last line has no newline and is still read; the middle line of control bytes is
        // dropped. sizeof part - 1 keeps that line's leading NUL.
        static const char part[] = "A ST\n\x00\x01\x02\nB ST";
        TStreetNameDlg dlg2(makeFolder(small, QByteArray(part, sizeof part - 1)), nullptr);
        QCOMPARE(dlg2.ListBox1->count(), 2);
        QCOMPARE(dlg2.ListBox1->item(1)->text(), QString("B ST"));
        // Dropping a line does not count as cutting the file, so no prompt is raised.
        QVERIFY(ui.prompts.isEmpty());
    }

    // Keys typed, then the selected street and the caption.
    void typing_data()
    {
        QTest::addColumn<QString>("keys"); // '<' is Backspace, '#' the Delete key
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("caption");
        // Each row starts from kStreets with ELM ST selected. Matching ignores case and treats the
        // typed keys as a prefix. The caption shows that prefix in capitals after 'Street List ',
        // or reads 'Street List' alone when the prefix is empty.
        QTest::newRow("m a") << "ma"
                             << "Main St"
                             << "Street List MA";
        // MAX matches nothing, so the selection stays on the last match, Main St, while the
        // caption still grows.
        QTest::newRow("m a x: no match keeps the selection") << "max"
                                                             << "Main St"
                                                             << "Street List MAX";
        QTest::newRow("m a r") << "mar"
                               << "market st"
                               << "Street List MAR";
        QTest::newRow("map") << "MAP"
                             << "MAPLE AVE"
                             << "Street List MAP";
        QTest::newRow("blank is part of the prefix") << "elm s"
                                                     << "ELM ST"
                                                     << "Street List ELM S";
        // O selects OAK DR; Backspace empties the prefix, the selection returns to the first row
        // and the caption loses its tail.
        QTest::newRow("backspace on one character") << "o<"
                                                    << "ELM ST"
                                                    << "Street List";
        // Backspace drops one key and searches again: MAR becomes MA, which finds Main St before
        // market st.
        QTest::newRow("backspace keeps the rest") << "mar<"
                                                  << "Main St"
                                                  << "Street List MA";
        QTest::newRow("backspace on nothing") << "<"
                                              << "ELM ST"
                                              << "Street List";
        // A Delete key event carrying character 127 is taken neither as a typed key nor as
        // Backspace: MAR stays.
        QTest::newRow("the Delete key passes through") << "mar#"
                                                       << "market st"
                                                       << "Street List MAR";
        // Z matches nothing from the start, so the first row stays selected.
        QTest::newRow("no match at all") << "z"
                                         << "ELM ST"
                                         << "Street List Z";
    }
    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, street);
        QFETCH(QString, caption);
        QTemporaryDir dir;
        TStreetNameDlg dlg(makeFolder(dir, kStreets), nullptr);
        dlg.show();
        // Keys go to ListBox1 itself, where the dialog reads them.
        for (QChar c : keys) {
            if (c == '<')
                QTest::keyClick(dlg.ListBox1, Qt::Key_Backspace);
            else if (c == '#') // as the desktop sends it: with the delete character as text
                QTest::sendKeyEvent(QTest::Click, dlg.ListBox1, Qt::Key_Delete, QString(QChar(127)),
                                    Qt::NoModifier);
            else
                QTest::keyClick(dlg.ListBox1, c.toLatin1());
        }
        QCOMPARE(dlg.chosenStreet(), street);
        QCOMPARE(dlg.windowTitle(), caption);
    }

    void enterEscapeAndDoubleClick()
    {
        QTemporaryDir dir;
        const QString folder = makeFolder(dir, kStreets);
        {
            TStreetNameDlg dlg(folder, nullptr);
            dlg.show();
            // O then A selects OAK DR, and Return accepts with that row.
            QTest::keyClicks(dlg.ListBox1, "oa");
            QTest::keyClick(dlg.ListBox1, Qt::Key_Return);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.chosenStreet(), QString("OAK DR"));
        }
        {
            TStreetNameDlg dlg(folder, nullptr);
            dlg.show();
            // Escape rejects and hides the dialog.
            QTest::keyClick(dlg.ListBox1, Qt::Key_Escape);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(dlg.isHidden());
        }
        {
            TStreetNameDlg dlg(folder, nullptr);
            dlg.show();
            // Row 2 is MAPLE AVE in file order. The clicks land at the centre of its rectangle, in
            // viewport coordinates.
            QListWidgetItem* item = dlg.ListBox1->item(2);
            const QRect r = dlg.ListBox1->visualItemRect(item);
            QTest::mouseClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
            // A single click comes before the double click, as in a real double click.
            QTest::mouseDClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.chosenStreet(), QString("MAPLE AVE"));
        }
    }

    void missingFileLeavesTheListEmpty()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        // No Streets.txt is written here, so the exists check fails, yet the constructor still
        // succeeds.
        QVERIFY(!TStreetNameDlg::streetsFileExists(folder));
        TStreetNameDlg dlg(folder, nullptr);
        QCOMPARE(dlg.ListBox1->count(), 0);
        // Keys are still handled with an empty list: the caption follows them and chosenStreet
        // stays empty.
        QTest::keyClicks(dlg.ListBox1, "ma");
        QCOMPARE(dlg.chosenStreet(), QString());
        QCOMPARE(dlg.windowTitle(), QString("Street List MA"));
    }
};

WM_TEST_MAIN(TestStreetDialog)
#include "tst_street_dialog.moc"
