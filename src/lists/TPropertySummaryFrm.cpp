/*
 * Serves two summaries from one class, one grouped by property type and one by beat, chosen by
 * Kind. Each kind has its own global pointer, so showSummary reuses or creates one window per
 * kind. makeConfig builds that kind's settings, listStatement gives one row per property, and
 * groupRows wraps the filtered rows into per-id counts and then per-name sums. criteria reads the
 * filter combos in area, beat, type, status order for both the export and the print header.
 */
#include "TPropertySummaryFrm.h"

#include "Dataset.h"
#include "ReportPage.h"
#include "TLcComboBox.h"

#include <QLabel>
#include <QLineEdit>

TPropertySummaryFrm* NewListOfAllPropertiesFrmByType = nullptr;
TPropertySummaryFrm* NewListOfAllPropertiesFrmByBeat = nullptr;

namespace {


// Returns a reference, so the constructor and destructor can set and clear the global for that
// kind.
TPropertySummaryFrm*& instance(TPropertySummaryFrm::Kind kind)
{
    return kind == TPropertySummaryFrm::ByType ? NewListOfAllPropertiesFrmByType : NewListOfAllPropertiesFrmByBeat;
}

TPropertySummaryFrm* showSummary(TPropertySummaryFrm::Kind kind)
{
    TPropertySummaryFrm*& s = instance(kind);
    // A new window reads its list on creation, while an existing one rereads; either way it is
    // brought forward and focused.
    if (!s)
        s = new TPropertySummaryFrm(kind);
    else
        s->rereadList();
    s->showNormal();
    s->raise();
    s->activateWindow();
    return s;
}

} // namespace

ListScreenConfig TPropertySummaryFrm::makeConfig(Kind kind)
{
    const bool byType = kind == ByType;
    const QString title = byType ? QStringLiteral("Summary of Properties -- by Property Type")
                                 : QStringLiteral("Summary of Properties -- by Beat");
    ListScreenConfig c;
    c.formName = byType ? QStringLiteral("NewListOfAllPropertiesFrmByType")
                        : QStringLiteral("NewListOfAllPropertiesFrmByBeat");
    c.caption = title;
    c.panelCaption = title;
    c.selectionsCaption = QStringLiteral("Custom Selections for this ") + title;
    c.gridBoxCaption = byType ? QStringLiteral("List Of Selected Property Types") : QStringLiteral("List Of Selected Beats");
    c.clientSize = QSize(858, 560);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    const QString group = byType ? QStringLiteral("TYPE_NAME") : QStringLiteral("BEAT_NAME");
    c.keyColumn = group;
    // The key and the default order are the group's name column, not its id.
    c.grouped = true;
    c.defaultOrder = group;
    // The aliases TOTPROPS and TOTUNITS are what the grid columns, the counts and groupRows' outer
    // sums refer to.
    c.selectColumns = {byType ? QStringLiteral("TYPE_ID") : QStringLiteral("BEAT_ID"),
                       QStringLiteral("COUNT(*) AS TOTPROPS"), QStringLiteral("SUM(NUM_UNITS) AS TOTUNITS")};
    if (byType)
        c.columns = {{"TYPE_NAME", "Property Type", 290},
                     {"TOTPROPS", "# of Properties of this Property Type", 238},
                     {"TOTUNITS", "# of Units of this Property Type", 261}};
    else
        c.columns = {{"BEAT_NAME", "Beat Name", 300},
                     {"TOTPROPS", "# of Properties in this Beat", 200},
                     {"TOTUNITS", "# of Units in this Beat", 200}};

    // Laid out area, type, beat, status; printed and exported area, beat, type, status.
    ListFilterDef area = areaFilter(QStringLiteral("AREA_ID"));
    // For the beat summary both filters keep their default roles; only the type summary changes
    // them.
    ListFilterDef beat = beatFilter(QStringLiteral("BEAT_ID"));
    if (byType) {
        // The user's own area; a new area offers every beat again, standing on all.
        area.role = ListFilterDef::UserArea;
        beat.role = ListFilterDef::Beats;
    }
    // The layout order here differs from the print and export order, which criteria rebuilds.
    c.filters = {area, typeFilter(QStringLiteral("TYPE_ID")), beat, statusFilter(QStringLiteral("ACTIVITY_STATUS_ID"))};
    // The sums of the groups' columns.
    c.counts = {{"edNumPropsListed", "Total Properties", "TOTPROPS"}, {"edNumUnitsListed", "Total Units", "TOTUNITS"}};
    setPropertyListControls(c);
    c.doubleClickLabel = QStringLiteral("Label3"); // no double-click: the label stays empty and hidden
    c.doubleClickText.clear();
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.showAllRereads = true;
    c.printTitle = byType ? QStringLiteral("Summary of Properties -- by Property Type")
                          : QStringLiteral("Summary of Properties -- by Beat");
    if (byType)
        c.printColumns = {{"TYPE_NAME", " Property Type", 3.5},
                          {"TOTPROPS", " # of Properties of This Type", 2.0},
                          {"TOTUNITS", " Total # of Units of This Type", 2.0}};
    else
        c.printColumns = {{"BEAT_NAME", " Beat Name", 3.5},
                          {"TOTPROPS", " # of Properties in this Beat", 2.0},
                          {"TOTUNITS", " Total # of Units in this Beat", 2.0}};
    c.printTotalLabels = {QStringLiteral(" Total # of Selected Properties: "),
                          QStringLiteral(" Total # of Units in Selected Properties: ")};
    c.printTotalsFontSize = 6;
    c.printRowBlank = byType; // the beat summary prints its cells without the leading blank
    c.exportTitle = byType ? QStringLiteral("Summary of Properties -- By Type") : QStringLiteral("Summary of Properties -- By Beat");
    // Export starts at the first field, so all three group columns are written, one for each
    // heading.
    c.exportFirstField = 0;
    c.exportHeadings = byType ? QStringList{"Selected Property Type", "Total # of Properties of this Property Type",
                                            "Total # of Units of this Property Type"}
                              : QStringList{"Selected Beat Name", "Total # of Properties of this Beat",
                                            "Total # of Units of this Beat"};
    c.exportTotalLabels = {QStringLiteral("Total # Properties : "), QStringLiteral("Total # of Units : ")};
    return c;
}

TPropertySummaryFrm::TPropertySummaryFrm(Kind kind) : TListScreen(makeConfig(kind)), kind_(kind)
{
    // Registered before build(), so the global is set while the screen is being built.
    instance(kind) = this;
    build();
    // The label may be missing, so it is only hidden when findChild finds it.
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label3")))
        l->hide();
    start();
}

TPropertySummaryFrm::~TPropertySummaryFrm()
{
    // Cleared only while the global still points at this window, so a newer window of the same
    // kind keeps its entry.
    if (instance(kind_) == this)
        instance(kind_) = nullptr;
}

TPropertySummaryFrm* TPropertySummaryFrm::ShowByType() { return showSummary(ByType); }
TPropertySummaryFrm* TPropertySummaryFrm::ShowByBeat() { return showSummary(ByBeat); }

QString TPropertySummaryFrm::listStatement() const
{
    // One row per property; the filter is put around it.
    return QStringLiteral("SELECT P.TYPE_ID, P.BEAT_ID, P.AREA_ID, P.ACTIVITY_STATUS_ID, P.NUM_UNITS\nFROM PROPERTY P");
}

// For example, types 3 and 7 both named "Retail" each give an inner row with their own counts. The
// join names both rows "Retail", and the outer GROUP BY adds them into a single row. The inner
// join drops rows whose id is null or has no match.
QString TPropertySummaryFrm::groupRows(const QString& rows) const
{
    // Counted by key first (small rows to sort), then by the name, so that two
    // types (beats) of one name are one group; a property without one is left out.
    const bool byType = kind_ == ByType;
    return QStringLiteral("SELECT \n   %1, \n   SUM(K.TOTPROPS) AS TOTPROPS, \n   SUM(K.TOTUNITS) AS TOTUNITS\n"
                          "FROM (\n%2\nGROUP BY %3\n) K\nJOIN %4 ON (%5 = K.%3)\nGROUP BY %1")
        .arg(byType ? QStringLiteral("T.TYPE_NAME") : QStringLiteral("B.BEAT_NAME"), rows,
             byType ? QStringLiteral("TYPE_ID") : QStringLiteral("BEAT_ID"),
             byType ? QStringLiteral("PROP_TYPE T") : QStringLiteral("BEAT B"),
             byType ? QStringLiteral("T.TYPE_ID") : QStringLiteral("B.BEAT_ID"));
}

// For the beat summary, false is returned without calling the base, so nothing is reread.
bool TPropertySummaryFrm::showAll()
{
    // The beat summary's button is bound to nothing.
    return kind_ == ByType && TListScreen::showAll();
}

// The chosen area, beat, type and status, in that order (as printed and exported).
QList<QPair<QString, QString>> TPropertySummaryFrm::criteria() const
{
    QList<QPair<QString, QString>> out;
    // The outer loop follows the name list, so the output order comes from here and not from the
    // config. A name that is not among the filters adds no entry.
    for (const char* name : {"cxArea", "cxBeat", "cxType", "cxActivity"})
        for (const ListFilterDef& f : config().filters)
            if (f.combo == QLatin1String(name))
                out << qMakePair(f.exportLabel, combo(f.combo)->currentText());
    return out;
}

QStringList TPropertySummaryFrm::exportCriteria() const
{
    QStringList lines;
    for (const auto& [label, text] : criteria())
        lines << label + text;
    return lines;
}

void TPropertySummaryFrm::printPageHeader(ReportPage& page)
{
    QStringList cells;
    const auto chosen = criteria();
    const char* labels[] = {" Area:", " Beat:", " Type:", " Status:"};
    // The cells alternate label and chosen text, eight in all. QList::value gives an empty pair
    // past the end, so a missing criterion prints an empty text.
    for (int i = 0; i < 4; ++i)
        cells << QString::fromLatin1(labels[i]) << chosen.value(i).second;
    printFixedPageHeader(page, cells);
}
