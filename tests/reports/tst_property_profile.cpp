// The one-page property profile, printed from the property screen to PDF and
// read back with pdftotext -bbox: every block's texts at their places for a
// property with everything recorded, and a bare property.
#include "DM2.h"
#include "PropertyFixture.h"
#include "PropertyProfilePage.h"
#include "RecordingUi.h"
#include "ReportFonts.h"
#include "ReportSetupAnswer.h"
#include "ReportSystem.h"
#include "rptTools.h"
#include "RunTool.h"
#include "TPropMiniProfileRpt.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the setup dialog with an output file, typed and confirmed with OK.
struct FileAnswer {
    // Installs a dialog runner that notes the dialog's title and answers it with this file and
    // format, keeping the runner it replaced. The lambda captures file and format by value, so it
    // does not depend on the constructor's arguments.
    explicit FileAnswer(const QString& file, ReportFileFormat format = ReportFileFormat::Pdf)
        : previous(ReportSystem::setDialogRunner([file, format](QDialog& d) {
              caption() = d.windowTitle();
              return answerReportSetupWithFile(d, file, format);
          }))
    {
    }
    // Puts back the replaced runner, so nested or later answers see the runner that was there
    // before.
    ~FileAnswer() { ReportSystem::setDialogRunner(std::move(previous)); }
    // One function-local string shared by every FileAnswer, holding the title of the last dialog
    // answered. fullProperty expects "Report Setup".
    static QString& caption()
    {
        static QString c;
        return c;
    }
    ReportSystem::DialogRunner previous;
};

struct Word {
    QString text;
    double x1, y1, x2, y2; // inches
    double cx() const { return (x1 + x2) / 2; }
};

// Runs pdftotext -bbox and pulls each word element's box and text out of its output with a regex.
// Points are divided by 72 to give inches, and &amp; and &quot; are turned back into characters,
// so tests can look for texts such as "\"Gate\"".
QList<Word> words(const QString& pdf)
{
    QList<Word> out;
    const QString xml = runTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out << Word{m.captured(5).replace("&amp;", "&").replace("&quot;", "\""), m.captured(1).toDouble() / 72,
                    m.captured(2).toDouble() / 72, m.captured(3).toDouble() / 72, m.captured(4).toDouble() / 72};
    }
    return out;
}

// Returns every word whose text equals `text` exactly, in the order pdftotext gave them; an empty
// list means the text is absent.
QList<Word> all(const QList<Word>& ws, const QString& text)
{
    QList<Word> out;
    for (const Word& w : ws)
        if (w.text == text)
            out << w;
    return out;
}

// Expected positions are computed with ReportFonts measurements rather than fixed offsets, so rows
// are placed at a block top plus n times lh(size).
double lh(double size) { return ReportFonts::lineHeight(ReportFont{QStringLiteral("Arial"), size}); }
double width(const QString& text, double size = 8, bool bold = false)
{
    ReportFont f{QStringLiteral("Arial"), size};
    f.bold = bold;
    return ReportFonts::textWidth(f, text);
}
// Where the first word of a bold heading centred on `centre` starts.
double headingStart(const QString& text, double centre, double size = 8)
{
    return centre - width(text, size, true) / 2;
}

// A text's top lies a little under its line's top; cells are checked by their
// line's top and their left edge (left cells) or centre (centred cells).
constexpr double kTol = 0.06;
// Selects which x of a word placed compares: its left edge, its centre or its right edge.
enum Anchor { Left, Centre, Right };

// Builds a failure text listing every place the text was found, at two decimals, or "nowhere".
QString where(const QList<Word>& ws, const QString& text)
{
    QStringList at;
    for (const Word& w : all(ws, text))
        at << QString("(%1, %2)").arg(w.x1, 0, 'f', 2).arg(w.y1, 0, 'f', 2);
    return text + " at " + (at.isEmpty() ? QString("nowhere") : at.join(' '));
}

// True when some occurrence has the anchored x within kTol of x and a top in [lineTop - 0.01,
// lineTop + kTol). With lineTop 2.3, a top of 2.33 passes and a top of 2.28 fails.
bool placed(const QList<Word>& ws, const QString& text, double x, double lineTop, Anchor a = Left)
{
    for (const Word& w : all(ws, text)) {
        const double wx = a == Left ? w.x1 : a == Centre ? w.cx() : w.x2;
        if (qAbs(wx - x) < kTol && w.y1 >= lineTop - 0.01 && w.y1 < lineTop + kTol)
            return true;
    }
    return false;
}

// Wraps placed in QVERIFY2 with a message such as "Birch at (0.70, 2.31) wanted (0.7, 2.3)".
// ##__VA_ARGS__ drops the comma when no anchor is given. QVERIFY2 returns on failure, so the macro
// belongs in void test functions.
#define PLACED(ws, text, x, y, ...) \
    QVERIFY2(placed(ws, text, x, y, ##__VA_ARGS__), qPrintable(where(ws, text) + QString(" wanted (%1, %2)").arg(x).arg(y)))

// Creates the data module and swaps in an agency header provider, then seeds lookups, entity type
// 6 "Agent", a property with every block filled and a bare one. The destructor restores the
// provider, deletes PropertyFrm and then releases the data module.
struct ProfileFixture : PropertyFixture {
    std::unique_ptr<TDM2> dm2;
    AgencyHeaderProvider previousHeader;
    // The ids of the two seeded properties, used by the slots to choose which profile to print.
    int full = 0, bare = 0;

    ProfileFixture()
    {
        dm2 = std::make_unique<TDM2>();
        previousHeader = setAgencyHeaderProvider([this] {
            // The agency name is taken only when qRptAgency is open and has a row; otherwise the
            // header info keeps its default name.
            AgencyHeaderInfo a;
            propertyHost().lookupUserArea();
            a.userAreaName = mainAreaName;
            Dataset* q = DM2->qRptAgency;
            if (q->isOpen() && !q->isEmpty())
                a.name = q->asString("AGENCY_NAME");
            return a;
        });
        // fullProperty looks for this name in the header, with "Police" within half an inch of x
        // 4.25.
        exec("UPDATE AGENCY SET AGENCY_NAME = 'Wardmere Police' WHERE AGENCY_ID = 1");
        addLookups();
        exec("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (6, 'Agent')");
        full = addFullProperty();
        bare = addProperty("Bare Lot");
    }
    ~ProfileFixture()
    {
        setAgencyHeaderProvider(std::move(previousHeader));
        delete PropertyFrm;
        dm2.reset();
    }

    // Inserts an entity with up to five address values and links it to the full property with the
    // same role. Missing address entries come from QStringList::value as empty strings. Because it
    // always links to `full`, it needs `full` to be set already.
    void link(int entity, const QString& first, const QString& last, int role, const QStringList& address = {})
    {
        exec("INSERT INTO ENTITY (ENTITY_ID, FIRST_NAME, LAST_OR_COMPANY_NAME, E_TYPE_ID, ENTITY_ADDR1, ENTITY_ADDR2,"
             " ENTITY_CITY, ENTITY_STATE, ENTITY_ZIPCODE) VALUES (:E, :F, :L, :R, :A1, :A2, :C, :S, :Z)",
             {{"E", entity}, {"F", first}, {"L", last}, {"R", role}, {"A1", address.value(0)},
              {"A2", address.value(1)}, {"C", address.value(2)}, {"S", address.value(3)}, {"Z", address.value(4)}});
        exec("INSERT INTO E_LINK (PROPERTY_ID, ENTITY_ID, E_TYPE_ID) VALUES (:P, :E, :R)",
             {{"P", full}, {"E", entity}, {"R", role}});
    }

    int addFullProperty()
    {
        // Assigned here, before the return, because link reads `full`.
        full = addProperty("Birch Court");
        exec("UPDATE PROPERTY SET NUM_UNITS = 24, PROPERTY_WEBADDR = 'www.birch.example',"
             " P1_TRAINING_DATE = '2026-03-02', BASELINE_CALLS_FOR_SERVICE = 10, BASELINE_REPORTS = 4,"
             " BASELINE_ARRESTS = 2 WHERE PROPERTY_ID = :P",
             {{"P", full}});
        const int a = addAddress(full, "100 Main St", "Wardmere");
        exec("UPDATE PROP_ADDRESS SET PROP_ADDRESS2 = 'Suite 4', PROP_STATE = 'CA', PROP_ZIPCODE = '93001'"
             " WHERE PROP_ADDRESS_ID = :A",
             {{"A", a}});
        // Eight phones on the address; the profile is expected to show only the first six.
        for (int i = 1; i <= 8; ++i)
            addPhone(a, QString("555-000%1").arg(i));

        // Two role-3 entities (Pat and Zed) make two managers, of which only one should print. Pat
        // gets five phones, of which four should print.
        link(6001, "Pat", "Ngata", 3, {"1 Elm Rd", "", "Oakvale", "CA", "93002"});
        for (int i = 1; i <= 5; ++i)
            addPhone(6001, QString("555-011%1").arg(i), 2);
        // The primary phone becomes the lowest PHONE_ID among Pat's phones, which fullProperty
        // expects to find as 555-0111 on its own line in the Names block.
        exec("UPDATE ENTITY SET PRIMARY_PHONE_ID = (SELECT MIN(PHONE_ID) FROM GEN_PHONES WHERE SOURCE_TABLE = 2"
             " AND SOURCE_KEY = 6001) WHERE ENTITY_ID = 6001");
        link(6002, "Zed", "Quill", 3);
        link(6003, "", "Acme Management", 4, {"9 Pine Ave", "Floor 2", "", "CA", "93003"});
        // Four agents plus Pat, Zed and Acme give seven linked names; the Names block is expected
        // to show six.
        for (const auto& [id, last] : {std::pair{6004, "Bell"}, {6005, "Cole"}, {6006, "Dunn"}, {6007, "Eads"}})
            link(id, "Kim", last, 6);

        const int by = scalar("SELECT DB_USER_ID FROM DB_USERS WHERE DB_USER_NAME = 'admin'").toInt();
        // Two inspections by admin; only the newer "Spring" should print, and "Old" must not
        // appear.
        exec("INSERT INTO CPTED_INSPECS (PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE, FINISH_DATE, MEETING_DATE,"
             " RENEWAL_DATE) VALUES (:P, 'Old look', :B, '2025-01-10', NULL, NULL, NULL)",
             {{"P", full}, {"B", by}});
        exec("INSERT INTO CPTED_INSPECS (PROPERTY_ID, TITLE, INSPEC_BY_ID, START_DATE, FINISH_DATE, MEETING_DATE,"
             " RENEWAL_DATE) VALUES (:P, 'Spring', :B, '2026-04-01', '2026-04-20', '2026-05-01', '2027-04-01')",
             {{"P", full}, {"B", by}});

        // Thirteen months: the oldest (12/2025) is left out; June has a huge calls
        // change and no arrests.
        auto month = [&](int year, int m, QVariant calls, QVariant arrests) {
            // NUM_SERIOUS is always 6. Calls and arrests are QVariants so that a null QVariant
            // stores NULL, as June's arrests do.
            exec("INSERT INTO EVENTS (PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS)"
                 " VALUES (:P, :Y, :M, :C, 6, :A)",
                 {{"P", full}, {"Y", year}, {"M", m}, {"C", calls}, {"A", arrests}});
        };
        // December 2025 plus all twelve months of 2026; the month column is expected to start at
        // 12/2026 and show no 2025.
        month(2025, 12, 15, 3);
        for (int m = 1; m <= 12; ++m)
            month(2026, m, m == 6 ? QVariant(133.45) : QVariant(15), m == 6 ? QVariant() : QVariant(3));

        // Notes use source table 1, keyed by the full property's id.
        auto note = [&](const QString& when, const QString& title, const QString& text) {
            exec("INSERT INTO GEN_NOTES (SOURCE_TABLE, SOURCE_KEY, ENTERED_DATE, ENTERED_BY, NOTE_TITLE, NOTE)"
                 " VALUES (1, :P, :D, 'admin', :T, :N)",
                 {{"P", full}, {"D", when}, {"T", title}, {"N", text}});
        };
        // 150 repetitions make a note too long for the page; fullProperty expects its title to be
        // missing.
        note("2026-01-05 09:00:00", "History", QString("Long story of the place. ").repeated(150));
        note("2026-10-01 10:00:00", "Lights",
             "Parking lot lights were out on the north side; the manager promised new fixtures by the end of "
             "the month and a walk-through at night.");
        note("2026-11-02 08:30:00", "Gate", "The gate latch was replaced.");
        return full;
    }

    // What one print produced: the PDF's words, pdfinfo's text, and the errors RecordingUi
    // collected. onePage needs "Pages:" followed by spaces, then 1 and a newline, so a count of 12
    // fails.
    struct Printed {
        QList<Word> words;
        QString info;  // pdfinfo
        QStringList errors;
        bool onePage() const { return info.contains(QRegularExpression("Pages:\\s+1\\n")); }
    };
    // Shows the property on its screen and prints its profile into `file`.
    Printed print(int propertyId, const QString& file)
    {
        RecordingUi ui;
        TPropertyFrm::ShowPropertyOnPage(propertyId);
        // QCOMPARE returns from the enclosing function on failure, which cannot compile in a
        // function returning Printed. Inside the lambda a failure ends only the lambda, and print
        // goes on.
        [&] { QCOMPARE(q("qProperty").asInt("PROPERTY_ID"), propertyId); }();
        // Must be alive before the click so the setup dialog is answered; it is destroyed when
        // print returns, restoring the previous runner.
        FileAnswer answer(file);
        QTest::mouseClick(PropertyFrm->btnPrintPropertyProfile, Qt::LeftButton);
        return {words(file), runTool("pdfinfo", {file}), ui.errors};
    }
};

} // namespace

// One fixture serves all slots in order, and the temporary directory holds every output file until
// the test object is destroyed.
class TestPropertyProfile : public QObject {
    Q_OBJECT
    std::unique_ptr<ProfileFixture> fixture;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        fixture = std::make_unique<ProfileFixture>();
        fixture->setUserArea(1); // "ALL": the header prints the address lines
        QVERIFY(fixture->open());
    }
    void cleanupTestCase()
    {
        // The files are copied out only when WM_KEEP_PROFILE names a directory, because the
        // temporary directory is removed along with the test object.
        fixture.reset();
        // Kept for a look at the page when asked.
        if (!qEnvironmentVariableIsEmpty("WM_KEEP_PROFILE"))
            for (const char* f : {"full.pdf", "bare.pdf"})
                QFile::copy(dir.filePath(f), qEnvironmentVariable("WM_KEEP_PROFILE") + "/" + f);
    }

    void fullProperty()
    {
        ProfileFixture& f = *fixture;
        const auto out = f.print(f.full, dir.filePath("full.pdf"));
        const QList<Word>& ws = out.words;
        // On failure the message joins the recorded errors with the pdfinfo text.
        QVERIFY2(out.errors.isEmpty() && out.onePage(), qPrintable(out.errors.join('|') + out.info));
        QCOMPARE(FileAnswer::caption(), QString("Report Setup"));
        QVERIFY(out.info.contains(QRegularExpression("Title:\\s+Birch Court")));

        // Header, title and footer.
        QVERIFY2(!all(ws, "Wardmere").isEmpty() && qAbs(all(ws, "Police").first().x1 - 4.25) < 0.5, "agency name");
        QVERIFY(!all(ws, "Single-Page").isEmpty());
        QVERIFY(!all(ws, "Tarnwick").isEmpty());
        // The footer text must lie below 10.3 inches.
        QVERIFY(all(ws, "Tarnwick").first().y1 > 10.3);

        const double r8 = lh(8), r6 = lh(6);
        // Name and address column: the second line is there, then city, web, one empty row.
        PLACED(ws, "Property", headingStart("Property Name and Address", 0.65 + 1.2), 2.15);
        PLACED(ws, "Birch", 0.70, 2.3);
        PLACED(ws, "100", 0.70, 2.3 + r8);
        PLACED(ws, "Suite", 0.70, 2.3 + 2 * r8);
        PLACED(ws, "Wardmere,", 0.70, 2.3 + 3 * r8);
        // The zip code starts after the measured width of "Wardmere, CA " on the city line.
        PLACED(ws, "93001", 0.70 + width("Wardmere, CA "), 2.3 + 3 * r8);
        PLACED(ws, "www.birch.example", 0.70, 2.3 + 4 * r8);
        // Information column.
        PLACED(ws, "Type", 3.25 + width("Property "), 2.3);
        PLACED(ws, "AA", 4.45, 2.3);
        PLACED(ws, "Apartments", 4.45 + width("AA "), 2.3);
        PLACED(ws, "AAB", 4.45, 2.3 + r8);
        PLACED(ws, "Active", 4.45 + width("AA "), 2.3 + 3 * r8);
        PLACED(ws, "24", 4.45, 2.3 + 4 * r8);
        // Phones: the first six of eight.
        PLACED(ws, "Office", 5.80, 2.3);
        // Counts the occurrences of all eight numbers; exactly six are wanted.
        int phones = 0;
        for (int i = 1; i <= 8; ++i)
            phones += int(all(ws, QString("555-000%1").arg(i)).size());
        QCOMPARE(phones, 6);
        PLACED(ws, "555-0001", 6.60, 2.3);
        PLACED(ws, "555-0006", 6.60, 2.3 + 5 * r8);

        // Manager: one of the two managers, four of five phones, no second line.
        PLACED(ws, "Manager", headingStart("Manager Information", 2.25), 3.75);
        // Pat prints twice (as manager and under Names) and Zed not at all, so 2 + 0 - 1 = 1 means
        // only one manager printed.
        QCOMPARE(all(ws, "Pat").size() + all(ws, "Zed").size() - 1, 1); // Pat also under the names
        PLACED(ws, "Pat", 0.55, 4.05);
        PLACED(ws, "1", 0.55, 4.05 + r8);
        PLACED(ws, "Oakvale,", 0.55, 4.05 + 2 * r8);
        PLACED(ws, "Office", 2.25, 4.05);
        PLACED(ws, "555-0114", 2.95, 4.05 + 3 * r8);
        QVERIFY(all(ws, "555-0115").isEmpty());
        // Management company: a company name alone, two address lines, a city line
        // without its city: no comma.
        PLACED(ws, "Acme", 0.55, 5.05);
        PLACED(ws, "Floor", 0.55, 5.05 + 2 * r8);
        PLACED(ws, "CA", 0.55, 5.05 + 3 * r8);
        // Owner: none; the block is there, empty.
        PLACED(ws, "Owner", headingStart("Owner Information", 2.25), 5.75);

        // The latest inspection, and the property's phase 1 date.
        PLACED(ws, "Spring", 3.1, 7.0, Centre);
        PLACED(ws, "03/02/2026", 3.1, 7.0 + r8, Centre);
        PLACED(ws, "04/01/2026", 3.1, 7.0 + 2 * r8, Centre);
        PLACED(ws, "04/20/2026", 3.1, 7.0 + 3 * r8, Centre);
        PLACED(ws, "05/01/2026", 3.1, 7.0 + 4 * r8, Centre);
        PLACED(ws, "04/01/2027", 3.1, 7.0 + 5 * r8, Centre);
        QVERIFY(all(ws, "Old").isEmpty());

        // Names: six of seven by name; the manager's phone on a line of its own.
        PLACED(ws, "Acme", 0.55, 8.55);
        PLACED(ws, "Management", 1.85, 8.55);
        PLACED(ws, "Bell", 0.55 + width("Kim "), 8.55 + r8);
        PLACED(ws, "Agent", 1.85, 8.55 + r8);
        PLACED(ws, "Eads", 0.55 + width("Kim "), 8.55 + 4 * r8);
        PLACED(ws, "Ngata", 0.55 + width("Pat "), 8.55 + 5 * r8);
        PLACED(ws, "555-0111", 1.85 + width("Office "), 8.55 + 6 * r8);
        QVERIFY(all(ws, "Quill").size() <= 1); // at most as the manager

        // Statistics: baselines, twelve newest months, rounded percentages.
        PLACED(ws, "10", 5.325, 3.9, Centre);
        PLACED(ws, "4", 6.275, 3.9, Centre);
        PLACED(ws, "Month", 4.625, 4.01, Centre);
        PLACED(ws, "12", 4.625, 4.15, Centre);
        PLACED(ws, "2026", 4.925, 4.15, Centre);
        // The first row is month 12 and the twelfth row is month 1, so months run newest first.
        PLACED(ws, "1", 4.625, 4.15 + 11 * r6, Centre);
        QVERIFY(all(ws, "2025").isEmpty());
        // June is seven rows from the top (12 down to 6), which is 6 rows of r6 below the first
        // row.
        const double june = 4.15 + 6 * r6;
        PLACED(ws, "0", 6.04 - width("0 % ", 6), june); // 1234.5 %
        PLACED(ws, "50", 6.99 - width("50 % ", 6), june); // reports
        // No word may lie right of 7.7 inches on June's row, where arrests are NULL.
        bool arrestsPct = false;
        for (const Word& w : ws)
            arrestsPct |= qAbs(w.y1 - june) < 0.03 && w.x1 > 7.7;
        QVERIFY2(!arrestsPct, "the month without arrests has no arrests percentage");

        // Notes: newest first, the first line beside date and author; the long
        // one does not fit and is left out.
        PLACED(ws, "11/02/2026", 4.875, 6.4, Centre);
        PLACED(ws, "admin", 5.625, 6.4, Centre);
        PLACED(ws, "Title:", 6.05 + width("Note "), 6.4);
        PLACED(ws, "\"Gate\"", 6.05 + width("Note Title: "), 6.4);
        PLACED(ws, "10/01/2026", 4.875, 6.4 + 3 * r8, Centre); // two lines and a blank one
        QVERIFY(all(ws, "\"History\"").isEmpty());
        // Lines after the first start at 4.5, left of the first line's start after the date and
        // author.
        PLACED(ws, "were", 4.5, 6.4 + 4 * r8); // the rest at the full width
        PLACED(ws, "night.", 4.5 + width("end of the month and a walk-through at "), 6.4 + 5 * r8);
    }

    void bareProperty()
    {
        ProfileFixture& f = *fixture;
        const auto out = f.print(f.bare, dir.filePath("bare.pdf"));
        const QList<Word>& ws = out.words;
        QVERIFY2(out.errors.isEmpty() && out.onePage(), qPrintable(out.errors.join('|') + out.info));
        PLACED(ws, "Bare", 0.70, 2.3);
        PLACED(ws, "Apartments", 4.45 + width("AA "), 2.3);
        // Every block is there with its headings and nothing else.
        for (const char* heading : {"Manager", "Owner", "Names", "Calls-for-Service", "Notes", "Phase", "Month"})
            QVERIFY2(!all(ws, heading).isEmpty(), heading);
        // Below the header and above the footer: the fixed texts and the
        // property's own name, type, area, beat and status, nothing else.
        const QStringList fixedTexts = {
            "Single-Page Property Profile", "Property Name and Address", "Property Information",
            "Property Phone Numbers", "Property Type", "Area Name", "Beat Name", "Activity Status",
            "Number of Units", "Manager Information", "Management Company Information", "Owner Information",
            "Name & Address", "Phone Numbers", "Most Recent CPTED Inspection Info", "Most Recent CPTED Inspection:",
            "Phase 1 Initial Training Date", "Phase 2 CPTED Initial Date", "Phase 2 CPTED Final Date",
            "Phase 3 Meeting Date", "Annual Renewal Date", "Names Information", "Person/Company", "Title/Phone",
            "Phase 1 Date", "Calls-for-Service Stats", "Calls Baseline", "Reports Baseline", "Arrests Baseline",
            "Month Year Calls # change % change Reports Arrests", "Notes for this Property", "Note Date",
            "Note by", "Note", "Bare Lot", "AA Apartments", "AAB South", "AA South 1", "AA Active"};
        // The fixed texts are split into single words; any word between 0.9 and 10.2 inches down
        // must be one of them, which leaves out the header and footer.
        const QStringList allowed = fixedTexts.join(' ').split(' ');
        for (const Word& w : ws)
            if (w.y1 > 0.9 && w.y1 < 10.2)
                QVERIFY2(allowed.contains(w.text), qPrintable(where(ws, w.text)));
        QVERIFY(!all(ws, "Tarnwick").isEmpty());
    }

    // The screen's datasets stay where they were: rows, and closed ones closed.
    void datasetsKeepTheirPlaces()
    {
        ProfileFixture& f = *fixture;
        TPropertyFrm::ShowPropertyOnPage(f.full);
        // Sets rows and open states on the screen's datasets; after a direct print each must be
        // unchanged, and the report's own datasets must be closed.
        f.q("qPropPhone").moveTo(3);
        f.q("qEntity").open();
        f.q("qEntity").moveTo(2);
        f.q("qCptedInspecs").open();
        f.q("qCptedInspecs").moveTo(1);
        f.q("qEvents").close();
        f.q("qPropNotes").close();
        FileAnswer answer(dir.filePath("again.pdf"));
        QVERIFY(TPropMiniProfileRpt::PrintPropertyProfile(PropertyFrm));
        QCOMPARE(f.q("qPropPhone").row(), 3);
        QCOMPARE(f.q("qEntity").row(), 2);
        QCOMPARE(f.q("qCptedInspecs").row(), 1);
        QVERIFY(!f.q("qEvents").isOpen());
        QVERIFY(!f.q("qPropNotes").isOpen());
        QVERIFY(!DM2->qRptPerson->isOpen() && !DM2->qRptAgency->isOpen());
        QCOMPARE(f.q("qProperty").asInt("PROPERTY_ID"), f.full);
    }

    void htmlAndCancel()
    {
        ProfileFixture& f = *fixture;
        TPropertyFrm::ShowPropertyOnPage(f.full);
        const QString html = dir.filePath("profile.html");
        {
            // The block destroys the FileAnswer before the cancelling runner is installed, so
            // `previous` at 496 is the runner the test started with.
            FileAnswer answer(html, ReportFileFormat::Html);
            QVERIFY(TPropMiniProfileRpt::PrintPropertyProfile(PropertyFrm));
        }
        QFile file(html);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("Single-Page Property Profile"));
        QVERIFY(text.contains("Birch Court"));
        // Cancelling the setup dialog produces nothing.
        const auto previous = ReportSystem::setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        QVERIFY(!TPropMiniProfileRpt::PrintPropertyProfile(PropertyFrm));
        ReportSystem::setDialogRunner(previous);
    }

    // A note's first line sits beside its date and author; the rest flows on at
    // the full width without losing or repeating a word.
    void noteLines()
    {
        ReportPage page;
        page.setFont("Arial", 8);
        const QString text = "Note Title: \"T\" : alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
                             "nu xi omicron pi rho sigma tau\nsecond paragraph";
        const QStringList lines = profileNoteLines(page, text, 1.95, 3.5);
        QVERIFY(lines.size() >= 3);
        QVERIFY(page.textWidth(lines.first()) <= 1.95);
        QCOMPARE(lines.join(' ').split(QRegularExpression("\\s+")), text.split(QRegularExpression("\\s+")));
        QCOMPARE(lines.last(), QString("second paragraph"));
    }

    // Speed: the page of a property with everything recorded.
    void speed()
    {
        ProfileFixture& f = *fixture;
        TPropertyFrm::ShowPropertyOnPage(f.full);
        TPropMiniProfileRpt report;
        QElapsedTimer t;
        t.start();
        // Only recording, which reads the data and draws the page, is timed against the 1000 ms
        // limit; the PDF time is only logged.
        const ReportRecording rec = report.PropMiniProfileReportSystem1.record(report.PropMiniProfileReportShell1);
        const qint64 recorded = t.elapsed();
        QCOMPARE(rec.pages.size(), 1);
        t.restart();
        FileAnswer answer(dir.filePath("speed.pdf"));
        QVERIFY(report.run());
        const qint64 toPdf = t.elapsed();
        qInfo("profile: read and drawn in %lld ms, to PDF in %lld ms", recorded, toPdf);
        QVERIFY(recorded < 1000);
    }
};

WM_TEST_MAIN(TestPropertyProfile)
#include "tst_property_profile.moc"
