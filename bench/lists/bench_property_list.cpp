// The list of all properties on a large file: opening it, a refresh with each
// filter, "Display Multiple Addresses" on and off, the export and the print of
// every row to PDF, each beside the same statements run directly with QSqlQuery
// (the list read with every value, and the count statement).
//
//   bench_property_list [properties] [screenshot.png]
//     properties  how many to build (default 20000), each with 3 addresses and a
//                 primary manager with a phone, over 2 areas, 4 beats, 2 types and
//                 2 statuses
//     screenshot  also saves the screen with the list open (run under Xvfb at
//                 1020 x 750 with QT_QPA_PLATFORM=xcb) and the print beside it
//                 (the same name followed by ".pdf")
#include "BenchLists.h"
#include "BenchScreens.h"
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "Firebird.h"
#include "Program.h"
#include "ReportSetupDialog.h"
#include "ReportSystem.h"
#include "TLcComboBox.h"
#include "TNewListOfAllPropertiesFrm.h"
#include "UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

// Runs every timed action on the property list kRuns times. Each run prints the screen's time
// beside the raw statements' time and row count.
int main(int argc, char** argv)
{
    const bool shot = argc > 2;
    // Without a screenshot, windows are drawn offscreen. A screenshot needs the real display named
    // in the usage, so the platform is left alone.
    if (!shot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    // Set as the program's UI service. It lives on main's stack, so it outlives every screen
    // opened below.
    setUi(&quiet);
    // A non-numeric argument gives 0.
    const int properties = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    QTemporaryDir tmp;
    fb::Location where;
    where.path = tmp.filePath(QStringLiteral("bench.gdb"));
    // A failed build ends the run with status 1 before any window opens.
    if (!buildBenchDatabase(where, properties, build))
        return 1;

    setProgramFolder(tmp.path() + QLatin1Char('/'));
    TDM1* dm = openBenchDm(where);
    auto* host = new BenchHost(1020, 750);
    host->show();
    QSqlDatabase& db = dm->dbMain->db();
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    // Every ReportSetupDialog is set to write to pdf, and every dialog returns Accepted at once,
    // so the print below runs without anyone answering it.
    ReportSystem::setDialogRunner([pdf](QDialog& d) {
        if (auto* setup = qobject_cast<ReportSetupDialog*>(&d)) {
            ReportSetupChoice c;
            c.destination = ReportDestination::File;
            c.fileName = pdf;
            setup->setChoice(c);
        }
        return int(QDialog::Accepted);
    });

    try {
        long rows = 0;
        std::vector<double> screen, raw;
        for (int i = 0; i < kRuns; ++i) {
            // The previous list window is deleted, so ShowList builds a new one on every run. On
            // the first run the pointer is null, and deleting null does nothing.
            delete NewListOfAllPropertiesFrm;
            QElapsedTimer t;
            t.start();
            TNewListOfAllPropertiesFrm::ShowList();
            // Drawing is part of the screen's figure.
            paint();
            screen.push_back(ms(t));
            // Runs the same statements straight through db and reports through rows how many rows
            // they gave.
            raw.push_back(rawCycle(*NewListOfAllPropertiesFrm, db, &rows));
        }
        report("open", screen, raw, rows);
        TNewListOfAllPropertiesFrm* s = NewListOfAllPropertiesFrm;

        if (shot) {
            // The screenshot shows area 901 together with a street containing "oak".
            s->combo(QStringLiteral("cxArea"))->SetKey(901);
            s->searchEdit(QStringLiteral("edSearchStreetNumberOrNameContaining"))->setText(QStringLiteral("oak"));
            s->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
            // About a second of drawing (20 passes, 50 ms apart) before the screen is grabbed.
            for (int i = 0; i < 20; ++i) {
                paint();
                QThread::msleep(50);
            }
            QScreen* sc = QGuiApplication::primaryScreen();
            const QPixmap p = sc->grabWindow(0);
            p.save(QString::fromLocal8Bit(argv[2]));
            // Clears the screenshot's filters, so the timed steps start from the full list.
            s->findChild<QPushButton*>(QStringLiteral("btnShowAll"))->click();
        }

        // A refresh with each filter alone, then everything again.
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        const auto choose = [s](const char* combo, int key) {
            // Setting the combo's key is the whole action; no button is pressed for these steps.
            return [s, combo, key] { s->combo(QString::fromLatin1(combo))->SetKey(key); };
        };
        const auto search = [s](const char* edit, const char* text, const char* refresh) {
            return [s, edit, text, refresh] {
                s->searchEdit(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
                s->findChild<QPushButton*>(QString::fromLatin1(refresh))->click();
            };
        };
        const auto click = [s](const char* name) {
            return [s, name] { s->findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
        };
        // "show all" comes between the filters, so each filter is measured on its own rather than
        // on top of the one before.
        const Step steps[] = {
            {"refresh: area", choose("cxArea", 901)},
            {"refresh: beat", choose("cxBeat", 911)},
            {"show all", click("btnShowAll")},
            {"refresh: type", choose("cxType", 922)},
            {"show all", click("btnShowAll")},
            {"refresh: status", choose("cxActivity", 932)},
            {"show all", click("btnShowAll")},
            {"refresh: name starting", search("edSearchPropertyNameStartingWith", "property 01", "btnPropNameRefreshList")},
            {"refresh: street containing",
             search("edSearchStreetNumberOrNameContaining", "oak", "BitBtn2")},
            {"show all", click("btnShowAll")},
            {"multiple addresses on", [s] { s->cbDisplayMultipleAddresses->click(); }},
            {"multiple addresses off", [s] { s->cbDisplayMultipleAddresses->click(); }},
        };
        for (const Step& st : steps) {
            screen.clear();
            raw.clear();
            for (int i = 0; i < kRuns; ++i) {
                QElapsedTimer t;
                t.start();
                st.act();
                paint();
                screen.push_back(ms(t));
                raw.push_back(rawCycle(*s, db, &rows));
                // Toggles and resets are measured once each way.
                if (i + 1 < kRuns && (QByteArray(st.what).startsWith("multiple") || QByteArray(st.what) == "show all"))
                    break;
            }
            report(st.what, screen, raw, rows);
        }

        screen.clear();
        raw.clear();
        QElapsedTimer t;
        t.start();
        // The export is run once.
        s->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        screen.push_back(ms(t));
        raw.push_back(rawCycle(*s, db, &rows));
        report("export all rows", screen, raw, rows);

        // raw is not cleared, so the print line repeats the export's raw figure.
        screen.clear();
        t.restart();
        s->findChild<QPushButton*>(QStringLiteral("BitBtn11"))->click();
        screen.push_back(ms(t));
        report("print all rows to PDF", screen, raw, rows);
        if (shot)
            QFile::copy(pdf, QString::fromLocal8Bit(argv[2]) + QStringLiteral(".pdf"));
    } catch (...) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    // Teardown: the list window, then the host, then the datasets are closed before the connection
    // is dropped and the data module deleted.
    delete NewListOfAllPropertiesFrm;
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
