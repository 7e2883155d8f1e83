/*
 * Shared building blocks of the business sheet forms. sheetDef, openRow and startNewRow keep a
 * one-row dataset keyed by the :ID parameter. sheetHeader fills read-only boxes from DM1's current
 * property and the property screen. TopicPanel lays out one check box per topic bound to the sheet
 * row and, for topics with a list, a combo and an "Edit List" button. The combos need their items
 * before they can show a key, so loadAll runs before rowToCombos, and editLookupList refills a
 * combo after its editor closes.
 */
#include "BusinessKit.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "TGenericListForm.h"
#include "TLcComboBox.h"
#include "TPropertyFrm.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace business {

DatasetDef sheetDef(const QString& name, const QString& table, const QString& key)
{
    DatasetDef def;
    def.name = name;
    def.select = QStringLiteral("SELECT * FROM ") + table;
    // The single parameter :ID selects the row; openRow and startNewRow bind it.
    def.where = key + QStringLiteral(" = :ID");
    def.keyColumns = {key};
    def.updateTable = table;
    def.live = true;
    def.fetchAll = true;
    return def;
}

void startNewRow(Dataset* ds, const QString& key, const QString& generator)
{
    // Opened on key -1 first, so the insert starts from a dataset holding no loaded row, as long
    // as no row has key -1.
    openRow(ds, -1);
    ds->insert();
    ds->setValue(key, Dataset::nextGeneratorValue(*DM1->dbMain, generator));
}

void openRow(Dataset* ds, int id)
{
    // Closed first so that the new :ID takes effect when the query reopens.
    ds->close();
    ds->setParam(QStringLiteral("ID"), id);
    ds->open();
}

int currentPropertyId()
{
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    return pagekit::hasRow(p) ? p->asInt(QStringLiteral("PROPERTY_ID")) : 0;
}

QString currentPropertyName()
{
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    return pagekit::hasRow(p) ? p->asString(QStringLiteral("PROPERTY_NAME")) : QString();
}

QString currentUserText()
{
    // When either the property screen or its box is missing, this falls back to the signed-on user
    // from host::userName.
    return PropertyFrm && PropertyFrm->edCurrentUser ? PropertyFrm->edCurrentUser->text() : host::userName();
}

namespace {

QLineEdit* readOnlyBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // The grey background marks the box as not editable.
    e->setStyleSheet(QStringLiteral("background-color: #DBDBDB;"));
    return e;
}

QString currentTypeName()
{
    Dataset* p = DM1 ? DM1->qProperty : nullptr;
    // No property row, or a null TYPE_ID, gives an empty name without querying.
    if (!pagekit::hasRow(p) || p->isNull(QStringLiteral("TYPE_ID")))
        return {};
    return Dataset::scalar(*DM1->dbMain, QStringLiteral("SELECT TYPE_NAME FROM PROP_TYPE WHERE TYPE_ID = :T"),
                           {{QStringLiteral("T"), p->asInt(QStringLiteral("TYPE_ID"))}})
        .toString();
}

} // namespace

SheetHeader sheetHeader(QWidget* parent)
{
    SheetHeader h;
    h.widget = new QWidget(parent);
    auto* row = new QHBoxLayout(h.widget);
    row->setContentsMargins(0, 0, 0, 0);
    // Each box is a titled group holding one read-only line edit; the stretch of 3:2:2:2 gives the
    // business name the widest share.
    const auto box = [&](const char* title, const char* name, int stretch) {
        auto* g = new QGroupBox(QLatin1String(title), h.widget);
        auto* lay = new QVBoxLayout(g);
        lay->setContentsMargins(6, 2, 6, 4);
        QLineEdit* e = readOnlyBox(g, QLatin1String(name));
        lay->addWidget(e);
        row->addWidget(g, stretch);
        return e;
    };
    h.businessName = box("Business Name", "edBusinessName", 3);
    h.businessType = box("Business Type", "edBusinessType", 2);
    h.surveyTakenBy = box("Survey Taken by", "edSurveyTakenBy", 2);
    h.contactPerson = box("Business Contact Person", "edBusinessContactPerson", 2);
    h.contactPerson->setEnabled(false); // stored nowhere on these forms
    // Filled once here; later changes to the property or the user do not reach these boxes.
    h.businessName->setText(currentPropertyName());
    h.businessType->setText(currentTypeName());
    h.surveyTakenBy->setText(currentUserText());
    return h;
}

ColumnDef flagColumn(const QString& column) { return violations::flagColumn(column); }

ColumnDef dateColumn(const QString& column) { return violations::dateColumn(column); }

DatasetDef screeningContactsDef(const QString& name)
{
    DatasetDef def;
    def.name = name;
    def.select = QStringLiteral("SELECT * FROM WMB_BUS_SCREENING_CONTACTS");
    def.orderBy = QStringLiteral("CONTACT_DATE");
    def.keyColumns = {QStringLiteral("WMB_BUS_SCR_CONT_ID")};
    def.updateTable = QStringLiteral("WMB_BUS_SCREENING_CONTACTS");
    def.recordName = QStringLiteral("screening contact");
    def.live = true; // for the delete button only: the grid is read-only
    def.fetchAll = true;
    // The three screening flags show as check boxes and the contact date as a date, through the
    // violations column helpers.
    def.columns = {dateColumn(QStringLiteral("CONTACT_DATE")), flagColumn(QStringLiteral("SCR_CONT1_INTRSTED_CK")),
                   flagColumn(QStringLiteral("SCR_CONT2_NOTAVAIL_CK")), flagColumn(QStringLiteral("SCR_CONT3_NOINTRST_CK"))};
    def.deletePrompt = {QStringLiteral("Delete this Screening Contact?  (Once deleted, it cannot be retreived.)")};
    return def;
}

DbGrid* screeningContactsGrid(QWidget* parent, const QString& name, Dataset* ds)
{
    DbGrid* g = propbars::grid(parent, name, ds,
                               {{QStringLiteral("CONTACT_DATE"), QStringLiteral("Contact Date"), 92, {}},
                                {QStringLiteral("STUDY_ID"), QStringLiteral("Study ID"), 120, {}},
                                {QStringLiteral("SCR_CONT1_INTRSTED_CK"), QStringLiteral("Interested"), 80, {}},
                                {QStringLiteral("SCR_CONT2_NOTAVAIL_CK"), QStringLiteral("Not Available"), 90, {}},
                                {QStringLiteral("SCR_CONT3_NOINTRST_CK"), QStringLiteral("Not Interested"), 95, {}}});
    g->setEditable(false);
    return g;
}

QWidget* inertPage(QWidget* parent, const QString& name)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(pagekit::label(page, QStringLiteral("(not stored)")));
    lay->addStretch(1);
    // Disabling the page disables every child, so its questions are shown but cannot be answered.
    page->setEnabled(false);
    return page;
}

// ---------------------------------------------------------------- topics

TopicPanel::TopicPanel(Sheet sheet, Dataset* row, bool& loading, QWidget* parent)
    : QWidget(parent), sheet_(sheet), row_(row), loading_(loading)
{
    setObjectName(QStringLiteral("RecruitmentApproach"));
    auto* g = new QGridLayout(this);
    g->setVerticalSpacing(2);
    // Column 0 keeps a minimum width of 18, so list rows, which start at column 1, sit indented
    // under their check box; column 2 takes the spare width for the combo.
    g->setColumnMinimumWidth(0, 18);
    g->setColumnStretch(2, 1);
    int r = 0;
    for (const Topic& t : kTopics) {
        auto* check = new DbCheckBox(this);
        check->setObjectName(QStringLiteral("chk") + checkColumn(sheet, t));
        check->setText(QLatin1String(t.check));
        check->bind(row, checkColumn(sheet, t));
        // Topic numbers are 1-based and the arrays hold 12 entries, so each t.n must lie in 1..12.
        checks_[t.n - 1] = check;
        // The check box spans all four columns on a row of its own.
        g->addWidget(check, r++, 0, 1, 4);
        if (!t.hasList())
            continue;
        auto* combo = new TLcComboBox(this);
        combo->setObjectName(QStringLiteral("cb") + idColumn(sheet, t));
        combo->setMaxVisibleItems(20);
        combo->setMinimumWidth(260);
        const QString column = idColumn(sheet, t);
        // Each change is written to the row's key column through violations::comboToRow, passing
        // the form's loading flag, inside runGuarded.
        combo->OnChange = [this, combo, column](QObject*) {
            runGuarded([&] { violations::comboToRow(combo, row_, column, loading_); });
        };
        auto* edit = pagekit::button(this, QStringLiteral("btn") + stem(sheet, t) + QStringLiteral("_EditList"),
                                     QStringLiteral("Edit List"));
        // Not an auto-default button, so Enter in the form does not open the list editor.
        edit->setAutoDefault(false);
        // The topic number is copied for the lambda, which outlives the loop.
        const int n = t.n;
        connect(edit, &QPushButton::clicked, this, guard([this, n] { editLookupList(n); }));
        combos_[t.n - 1] = combo;
        buttons_[t.n - 1] = edit;
        g->addWidget(pagekit::label(this, QLatin1String(t.listLabel)), r, 1);
        g->addWidget(combo, r, 2);
        g->addWidget(edit, r++, 3);
    }
    // The stretch row below the last topic keeps the rows packed at the top.
    g->setRowStretch(r, 1);
}

void TopicPanel::loadLookupCombo(int n)
{
    // n is 1-based; topics without a list have no combo and are skipped.
    const Topic& t = kTopics[n - 1];
    if (!t.hasList())
        return;
    violations::refillCombo(combos_[n - 1], TGenericListForm::tableSql(listTable(sheet_, t), nameColumn(sheet_, t)),
                            loading_);
}

void TopicPanel::loadAll()
{
    for (const Topic& t : kTopics)
        if (t.hasList())
            runGuarded([&] { loadLookupCombo(t.n); });
}

void TopicPanel::rowToCombos()
{
    for (const Topic& t : kTopics)
        if (t.hasList())
            violations::rowToCombo(combos_[t.n - 1], row_, idColumn(sheet_, t), loading_);
}

void TopicPanel::editLookupList(int n)
{
    const Topic& t = kTopics[n - 1];
    if (!t.hasList())
        return;
    const QString key = idColumn(sheet_, t);
    const QString name = nameColumn(sheet_, t);
    // Held by a QPointer: if the window deletes the editor first, drop() sees null and does not
    // delete it a second time.
    QPointer<TGenericListForm> editor = new TGenericListForm(window());
    const auto drop = [&editor] {
        if (editor) {
            editor->close();
            delete editor.data();
        }
    };
    try {
        editor->setWindowTitle(QLatin1String(t.editorCaption));
        editor->resize(t.editorWidth, editor->height());
        // New list items take their keys from the shared generator.
        editor->SetGeneratorLinks({key + QLatin1Char('=') + QLatin1String(kListGenerator)});
        editor->SetFieldsDisplayLabel({name + QLatin1Char('=') + QLatin1String(t.nameLabel)});
        editor->SetFieldsDisplayWidth({key + QStringLiteral("=0"), name + QLatin1Char('=') + QString::number(t.nameWidth())});
        editor->SetFieldsVisible({name + QStringLiteral("=TRUE")});
        editor->OpenTable(listTable(sheet_, t), name);
        execModal(*editor);
    } catch (...) {
        drop();
        throw;
    }
    drop();
    // Reloaded after the editor is gone, so items added or renamed there appear in the combo.
    loadLookupCombo(n);
}

} // namespace business
