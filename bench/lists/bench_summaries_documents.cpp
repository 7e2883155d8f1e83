// The summaries by type and by beat and the list of all documents on a large
// file: opening each, a refresh with a filter, and (summaries) "Show ALL", each
// beside the same statements run directly with QSqlQuery (the list read with
// every value, and the count statement).
//
//   bench_summaries_documents [properties]
//     properties  how many to build (default 20000), as bench_property_list, each
//                 with one document of its own
#include "BenchLists.h"
#include "BenchScreens.h"
#include "Program.h"
#include "TLcComboBox.h"
#include "TNewListOfDocumentsFrm.h"
#include "TPropertySummaryFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace {

// Adds one document per property on top of the shared build. Its key comes from the generator, its
// source key is the property ID, and its dates are spread over 3000 days.
void buildWithDocuments(QSqlDatabase& db, int properties)
{
    build(db, properties);
    fb::executeImmediate(db, QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE P INTEGER;
BEGIN
  FOR SELECT PROPERTY_ID FROM PROPERTY INTO :P DO
    INSERT INTO CPTED_DOCUMENT_PATHS (CPTED_DOCUMENT_PATHS_ID, INSPECTION_ID, DOCUMENT_PATH, DOCUMENT_TITLE,
      DOCUMENT_BY, DOCUMENT_DATE, DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY)
    VALUES (GEN_ID(GEN_CPTED_DOCUMENT_PATHS_ID, 1), 0, '/srv/documents/property-' || :P || '/lease.pdf',
      'Lease ' || :P, 'Pat', DATEADD(MOD(:P, 3000) DAY TO DATE '2015-01-01'), 2, :P);
END)"));
}

struct Step {
    const char* what;
    std::function<void()> act;
};

// Unlike the property list, every step here runs kRuns times, including "show all".
void measure(TListScreen* s, QSqlDatabase& db, const Step& st)
{
    std::vector<double> screen, raw;
    long rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        st.act();
        paint();
        screen.push_back(ms(t));
        raw.push_back(rawCycle(*s, db, &rows));
    }
    report(st.what, screen, raw, rows);
}

// current() reads the screen's global pointer again each time, because every open makes a new
// screen. The old screen is deleted before each open, and deleting null does nothing the first
// time.
template <class Open>
TListScreen* measureOpen(const char* what, QSqlDatabase& db, Open open, TListScreen* (*current)())
{
    std::vector<double> screen, raw;
    long rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        delete current();
        QElapsedTimer t;
        t.start();
        open();
        paint();
        screen.push_back(ms(t));
        raw.push_back(rawCycle(*current(), db, &rows));
    }
    report(what, screen, raw, rows);
    // The screen from the last open is the one the following steps act on.
    return current();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUi(&quiet);
    const int properties = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    QTemporaryDir tmp;
    fb::Location where;
    where.path = tmp.filePath(QStringLiteral("bench.gdb"));
    if (!buildBenchDatabase(where, properties, buildWithDocuments))
        return 1;
    setProgramFolder(tmp.path() + QLatin1Char('/'));
    TDM1* dm = openBenchDm(where);
    auto* host = new BenchHost(1020, 750);
    host->show();
    QSqlDatabase& db = dm->dbMain->db();

    try {
        const auto choose = [](TListScreen* s, const char* combo, int key) {
            return [s, combo, key] { s->combo(QString::fromLatin1(combo))->SetKey(key); };
        };
        const auto click = [](TListScreen* s, const char* name) {
            return [s, name] { s->findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
        };
        // Each screen is opened, and then the filter steps act on it while it stays open.
        TListScreen* t = measureOpen("by type: open", db, [] { TPropertySummaryFrm::ShowByType(); },
                                     [] { return static_cast<TListScreen*>(NewListOfAllPropertiesFrmByType); });
        measure(t, db, {"by type: area", choose(t, "cxArea", 901)});
        measure(t, db, {"by type: status", choose(t, "cxActivity", 932)});
        measure(t, db, {"by type: show all", click(t, "btnShowAll")});
        TListScreen* b = measureOpen("by beat: open", db, [] { TPropertySummaryFrm::ShowByBeat(); },
                                     [] { return static_cast<TListScreen*>(NewListOfAllPropertiesFrmByBeat); });
        measure(b, db, {"by beat: type", choose(b, "cxType", 922)});
        TListScreen* d = measureOpen("documents: open", db, [] { TNewListOfDocumentsFrm::ShowList(); },
                                     [] { return static_cast<TListScreen*>(NewListOfDocumentsFrm); });
        measure(d, db, {"documents: area", choose(d, "cxArea", 902)});
        // The title search sets the text and then presses the screen's refresh button for that
        // field.
        measure(d, db, {"documents: title", [d] {
                            d->searchEdit(QStringLiteral("edSearchDocTitle"))->setText(QStringLiteral("lease 12"));
                            d->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
                        }});
        measure(d, db, {"documents: show all", click(d, "btnShowAll")});
    } catch (...) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(currentExceptionText()));
        return 1;
    }
    // All three screens are deleted before the host and the connection.
    delete NewListOfAllPropertiesFrmByType;
    delete NewListOfAllPropertiesFrmByBeat;
    delete NewListOfDocumentsFrm;
    delete host;
    dm->datasets->closeAll();
    dm->dbMain->disconnect();
    delete dm;
    return 0;
}
