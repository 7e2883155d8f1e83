#pragma once
// The list-screen pattern: a modeless window over one read-only list with filter
// combos, search boxes, counts, a scope label, "Show ALL", a printed list, an
// export, labels and a double-click to the property screen. A list is a table of
// its columns, filters and texts (ListScreenConfig) plus its statements.
//
// Filters reach the server as bound parameters over the list's output columns;
// counts come from one count statement over every row of the same filter, so
// they never depend on how many rows the grid has fetched.
#include "Leaving.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DbGrid;
class ListCounter;
class QTabWidget;
class DbNavigationBar;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportPage;
class ReportShell;
class TLcComboBox;

// The signed-on user's area as the main window reads it afresh.
struct ListUserArea {
    int id = 0;
    QString name;
};

struct ListFilterDef {
    enum Role {
        Plain,    // the statement as given
        UserArea, // one item (the user's area) unless the area is "ALL"
        Beats,    // the beats of the chosen area (":AREA" bound), or all of them
        AnyArea,  // every area for every user; a choice counts as a selection
                  // only for a user of the area "ALL"
        WithinPrevious, // the values within the filter before it: `withinSql` with
                        // ":PARENT" bound to that filter's choice, or all of them
    };
    QString combo;        // object name
    QString box;          // group box caption
    QString allText;      // the item for all values, key 0
    QString sql;          // key, text
    QString beatsOfAreaSql; // Beats: the statement for one area
    QString withinSql;    // WithinPrevious: the statement for one choice of the filter before
    bool byText = false;  // the filter (and a WithinPrevious filter after it) compares the
                          // chosen item's text, not its key; the key only marks a choice
    QString column;       // output column filtered on; empty: a choice the screen reads
                          // itself (no filter term, no selection, kept by "Show ALL")
    QList<QPair<int, QString>> items; // fixed items in place of `sql` (none for all values;
                                      // the first is selected)
    int allKey = 0;       // the key of the item for all values
    QString printLabel;   // " Area:"
    QString exportLabel;  // "Area   : "
    double printLabelWidth = 0.375; // the print's filter line: label cell, value cell
    double printValueWidth = 1.5;
    Role role = Plain;
    QMap<int, QString> keyTerms;      // the filter term of a key in place of `column` = key
    bool inScope = true;              // a choice other than "all" makes the selection partial
    bool ordersRows = false;          // a choice orders the rows itself: a title's order ends there
};

struct ListSearchDef {
    QString edit;
    QString box;
    QString placeholder;
    QString column;       // output column searched
    bool containing = false; // CONTAINING, else STARTING WITH (upper-cased)
    QString clearButton, showAllButton, refreshButton;
    QString exportLabel;  // the export's criteria line ("Name   : "); empty: none
    QString showAllCaption = QStringLiteral("Show All");
};

struct ListColumnDef {
    QString field;
    QString title;
    int width = 80;
    bool stretch = false; // takes the width the other columns leave
};

struct ListPrintColumn {
    QString field;
    QString head;
    double width = 1.0;
};

struct ListCountDef {
    QString edit;
    QString label;
    QString expr;         // aggregate over the filtered rows
    bool hidden = false;  // kept up to date, not shown
};

struct ListScreenConfig {
    QString formName;     // object name and global instance
    QString caption;
    QString panelCaption;
    QString selectionsCaption;
    QString gridBoxCaption;
    QSize clientSize{858, 646};

    int closeRightInset = 6; // "Close" this far inside the panel's right edge
    QString datasetName;
    QString dataSourceName;
    QString gridName;
    QString keyColumn;    // the property key of a row
    // A list that edits its rows in place: the columns typed into (the grid adds and
    // deletes no rows) and the table written. The statement is then run as it is, so
    // its output columns are the table's; a changed row is saved when the cursor
    // leaves it or the window closes.
    QStringList editableColumns;
    QString updateTable;
    QString defaultOrder; // ORDER BY of the statement
    QStringList selectColumns;     // the list's columns in order (the statement may carry
                                   // more for the filters); empty: all
    // A summary: the rows of the statement that pass the filter are grouped by
    // groupRows() and the grid shows the groups. Its counts are then the sums of
    // the groups' columns the counts name (NULL as 0), added up from the few rows
    // the grid holds rather than read over every row again.
    bool grouped = false;
    QList<ListColumnDef> columns;  // shown columns, grid order
    QMap<QString, QString> checkColumns; // columns shown as a check box: the ticked value
    QHash<QString, QString> displayFormats; // column -> the grid's display format
    QStringList gridColumns;       // the columns of the list's grid when a screen shows
                                   // the others in grids of its own; empty: all
    QList<ListFilterDef> filters;  // layout order
    QList<ListSearchDef> searches;
    QList<ListCountDef> counts;
    QString printButton, printCaption;
    QString exportButton, exportCaption;
    QString showAllButton, showAllCaption;
    QString labelsButton, labelsCaption; // empty: no labels button
    QString doubleClickLabel, doubleClickText;
    QString scopeLabel, scopePartial, scopeAll;
    bool showAllRereads = false;  // "Show ALL" reads the list again even when every filter stood on all
    bool searchesInScope = false; // a search text other than its placeholder is a selection
    bool focusGridOnChoice = true; // a combo's choice puts the focus into the grid
    QString propertyPage; // page to show after a double-click; empty: none
    // Print
    bool landscape = false;
    QString printTitle;   // followed by "   (Page #n)"
    QString printSetupCaption; // the setup dialog's caption; empty: the engine's own
    QList<ListPrintColumn> printColumns;
    QStringList printTotalLabels;  // one per count, in order
    double printTotalsFontSize = 8;
    bool printRowBlank = true;     // each printed cell starts with a blank
    // Export
    QString exportTitle;
    int exportFirstField = 1;
    QStringList exportHeadings;
    QStringList exportTotalLabels; // one per count, in order
    // Labels: property labels (the name box hidden) or people labels (shown)
    QString labelsTitle;
    bool peopleLabels = false;
};

// The buttons, double-click hint and scope texts every list of properties shares;
// the scope label's name is the screen's own.
void setPropertyListControls(ListScreenConfig& c);

// A filter combo over an output column of the list.
ListFilterDef listFilter(const QString& combo, const QString& box, const QString& allText, const QString& sql,
                         const QString& column, const QString& exportLabel = {});
// The property's area, beat, type and status filters as most lists offer them
// (every area and every beat), over the given output columns.
ListFilterDef areaFilter(const QString& column);
ListFilterDef beatFilter(const QString& column);
ListFilterDef typeFilter(const QString& column);
ListFilterDef statusFilter(const QString& column);

class TListScreen : public QWidget {
    Q_OBJECT
public:
    ~TListScreen() override;

    // The user's area as the main window reads it afresh; tests install their own.
    static std::function<ListUserArea()>& userAreaProvider();
    static ListUserArea userArea();
    // "Print Labels" opens the labels screen, modal over this window, with
    // config().labelsTitle and listDataset() as its rows (in the grid's order);
    // tests install a hook in its place.
    static std::function<void(TListScreen&)>& labelsHook();

    const ListScreenConfig& config() const { return cfg_; }
    Dataset* listDataset() const { return list_; }
    DbGrid* grid() const { return grid_; }

    TLcComboBox* combo(const QString& name) const;
    QLineEdit* searchEdit(const QString& name) const;
    QLineEdit* countEdit(const QString& name) const;
    QLabel* scopeLabelWidget() const { return scope_; }

    // ---- the cycle ----
    // Filter, counts, scope label; `sender` a combo or a refresh button.
    void refreshList(QObject* sender);
    // Re-runs the list with its filter (counts and labels as they were).
    void rereadList();
    void showListScopeLabel();
    virtual bool partialSelection() const;
    // The WHERE text (bound names) and its values.
    QString buildFilterText(QVariantMap* params) const;
    // Starts the counts (and a screen's totals) of the current filter; they show
    // when summed, the edits stay empty meanwhile.
    void applyCounts();
    // Waits for counts under way and shows them (print and export use them).
    void waitForCounts();
    // The count statement of the current filter (values into `params`).
    QString countSql(QVariantMap* params) const;

    // ---- buttons ----
    // Every search and combo back to "all"; true when that refreshed the list.
    virtual bool showAll();
    virtual void printReport();
    virtual void exportList();
    virtual void printLabels();
    virtual void gridDoubleClick();

    // The criteria lines of the export and the filter cells of the print.
    virtual QStringList exportCriteria() const;
    virtual QStringList exportTotals() const;

protected:
    explicit TListScreen(ListScreenConfig config, QWidget* parent = nullptr);
    // Builds the window; the subclass calls it from its constructor, then start().
    void build();
    // Loads the combos, opens the list and runs the first refresh.
    void start();

    // The list statement without ORDER BY (its output columns are what the
    // filters, counts and prints name), and the one the counts run over.
    virtual QString listStatement() const = 0;
    virtual QString countStatement() const { return listStatement(); }
    // A summary's groups: a statement over `rows` (the filtered rows as a select).
    virtual QString groupRows(const QString& rows) const { return rows; }
    // The ORDER BY of the list (a screen whose kind decides the order gives its own).
    virtual QString listOrder() const { return cfg_.defaultOrder; }
    // Terms a screen adds to the filter (joined with " AND "), their values into `params`.
    virtual void extraFilterTerms(QStringList& terms, QVariantMap* params) const
    {
        Q_UNUSED(terms);
        Q_UNUSED(params);
    }
    // Aggregates (NULL read as 0) over every row of the current filter.
    QVariantList aggregate(const QStringList& exprs) const;
    // Totals a screen shows beside its counts, summed in the same statement, and
    // how it shows them (an empty list: not summed yet).
    virtual QStringList moreAggregates() const { return {}; }
    virtual void showMoreAggregates(const QVariantList& values) { Q_UNUSED(values); }
    // Grids of further columns of the same rows, on pages beside the list's grid;
    // a double-click on one goes to the property unless the page has a handler.
    struct SidePage {
        DbGrid** grid;
        QString name, caption;
        QStringList columns;
        std::function<void()> doubleClick = {};
    };
    QTabWidget* addSidePages(const QList<SidePage>& pages);
    // Re-runs the list with a new statement (keeps filter and ordering).
    void reopenList();
    // Runs `fn` with the list's controls held, then goes back to the row of the
    // property it started on (also when `fn` fails).
    void keepingRow(const std::function<void()>& fn);

    // Report events the subclass may extend.
    virtual void printPageHeader(ReportPage& page);
    virtual void printRow(ReportPage& page);
    virtual void printTotals(ReportPage& page);
    // The page header of the lists that print at fixed places: the title at 1.6
    // inches on page 1 and 0.6 after, a filter line of four label and value cells
    // (`filterCells`, Arial 6) and the column heads at 2.1 and 1.1.
    void printFixedPageHeader(ReportPage& page, const QStringList& filterCells);
    // The landscape filter line: " Area:", " Beat:", " Type:", " Status:" (the first
    // four filters), each followed by its combo's text, font Arial 8.
    void printLandscapeFilterLine(ReportPage& page);
    // The column heads (Arial 6 bold) at (0.5, 1.0 + offset), then an empty line in Arial 8.
    void printColumnHeads(ReportPage& page, double offset);
    // The column cells of the print (config().printColumns from x 0.5).
    void setPrintColumnTabs(ReportPage& page) const;
    // A filter's caption into the next cell (`cellWidth` inches, `margin` hundredths):
    // one wider than the cell prints smaller, whole and apart from its value.
    static void printCaptionTab(ReportPage& page, const QString& caption, double cellWidth, int margin = 1);
    // The row events: by default every row in one call, read past the rows the
    // list holds without keeping them, then the totals.
    virtual void wireRowEvents(ReportShell& shell);
    // A column of the row being printed (the current row outside forEachPrintRow).
    QString printText(const QString& field) const;
    QVariant printValue(const QString& field) const;
    // Runs `fn` once per row of the list in the grid's order, with printText()
    // and printValue() on that row: the rows past those held are read, not kept,
    // so a long list prints in little memory. Nothing runs for an empty list.
    void forEachPrintRow(const std::function<void()>& fn);

    // How the window leaves: the rows typed into (the list's own too) saved
    // first, a refusal asking; then the list closed.
    leaving::Steps leavingSteps();
    // The row of print, export, "Show ALL" and labels buttons (a list adds its own).
    QHBoxLayout* buttonRow() const { return buttonRow_; }

    // The first-page offset of every printing list: the agency header prints its
    // address lines only for "ALL".
    double firstPageOffset = 1.0;

private:
    const QVariantList* printValues_ = nullptr;  // the row the default print is on
    ListScreenConfig cfg_;
    Dataset* list_ = nullptr;
    DbGrid* grid_ = nullptr;
    DbNavigationBar* nav_ = nullptr;
    QLabel* scope_ = nullptr;
    QList<TLcComboBox*> combos_;
    QList<QLineEdit*> searches_;
    QList<QLineEdit*> counts_;
    QList<DbGrid*> sideGrids_;
    QHBoxLayout* buttonRow_ = nullptr;
    bool resetting_ = false;
    QList<int> appliedKeys_; // the combo keys the list was last read with
    std::unique_ptr<ListCounter> counter_;
    void showCounts(const QVariantList& values);
    bool areaRestricted_ = false; // the user's area is not "ALL"
    bool dropTitleOrder_ = false; // the next reading leaves a title's order for the statement's

    QWidget* buildSelections();
    QWidget* buildGridBox();
    void loadCombo(int index);
    void comboChanged(int index);
    int areaKey() const;
    void applyFilter();
    QString wrapped(const QString& inner, const QString& columns) const;
    QString aggregateSql(const QStringList& exprs, QVariantMap* params) const;
};

// The menu commands of the agency and contact lists: the welcome panel hidden,
// the open window maximised (`reread`: its list read again), or a new one.
void hideWelcomePanel();
template <class T>
T* showMaximisedList(T*& instance, bool reread)
{
    hideWelcomePanel();
    if (!instance)
        return new T();
    instance->showMaximized();
    instance->raise();
    instance->activateWindow();
    if (reread)
        instance->rereadList();
    return instance;
}

// Shows an open window in the normal state, or creates it.
template <class T>
T* showListWindow(T*& instance)
{
    if (!instance)
        instance = new T();
    instance->showNormal();
    instance->raise();
    instance->activateWindow();
    return instance;
}
