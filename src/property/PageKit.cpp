/*
 * Small helpers used by the property pages. They build named labels and buttons and define the
 * query for one note. They also act on a dataset's current row: appending a chosen street, storing
 * a chosen file path, or opening a stored document. The row actions check the dataset before they
 * act. Where a modal dialog runs, they check it again after the dialog closes, because the current
 * row may have changed meanwhile.
 */
#include "PageKit.h"

#include "Dataset.h"
#include "DocumentOpener.h"
#include "ModalRunner.h"
#include "Program.h"
#include "TStreetNameDlg.h"
#include "UiService.h"

#include <QLabel>
#include <QPushButton>

namespace pagekit {

QLabel* label(QWidget* parent, const QString& text, const QString& name)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the object name unset.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel* boldLabel(QWidget* parent, const QString& text, const QString& name)
{
    QLabel* l = label(parent, text, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Selects at most one GEN_NOTES row by the :NID parameter. New rows get NOTES_ID from
// GEN_NOTES_ID, and the done flag is mapped through noteDoneColumn.
DatasetDef oneNoteDef(const QString& name)
{
    DatasetDef def;
    def.name = name;
    def.select = QStringLiteral("SELECT * FROM GEN_NOTES");
    def.where = QStringLiteral("NOTES_ID = :NID");
    def.keyColumns = {QStringLiteral("NOTES_ID")};
    def.generatorColumn = QStringLiteral("NOTES_ID");
    def.generator = QStringLiteral("GEN_NOTES_ID");
    def.live = true;
    def.fetchAll = true;
    def.columns = {noteDoneColumn()};
    return def;
}

ColumnDef noteDoneColumn()
{
    ColumnDef done;
    done.name = QStringLiteral("NOTES_ITEM_DONE");
    done.boolTrue = QStringLiteral("Y");
    done.boolFalse = QStringLiteral("N");
    return done;
}

// A null `ds` is allowed and does nothing.
QueryCloser::~QueryCloser()
{
    if (ds)
        ds->close();
}

bool hasRow(const Dataset* ds) { return ds && ds->isOpen() && ds->row() >= 0 && !ds->isEmpty(); }

void appendStreet(QWidget* parent, Dataset* ds, const QString& column, const QString& separator)
{
    const QString folder = programFolder();
    // Without the streets file or a current row, no dialog is shown.
    if (!TStreetNameDlg::streetsFileExists(folder) || !hasRow(ds))
        return;
    TStreetNameDlg dlg(folder, parent);
    if (execModal(dlg) != QDialog::Accepted)
        return;
    const QString street = dlg.chosenStreet();
    // Checked again because the dataset may have changed while the modal dialog was open.
    if (street.isEmpty() || !hasRow(ds))
        return;
    ds->flushEditors();
    // Appends rather than replaces: "12" with separator " " and street "Oak St" gives "12 Oak St".
    // The row is left in edit.
    ds->setValue(column, ds->asString(column) + separator + street);
}

void findDocumentPath(Dataset* d, const QString& column)
{
    if (!d || !d->isOpen())
        return;
    const QString file = ui().chooseOpenFile(QStringLiteral("Open"), {}, {});
    if (file.isEmpty())
        return;
    const bool wasEditing = d->isEditing();
    // On an empty list the edit starts the row that holds the path.
    if (!wasEditing)
        d->edit();
    // If the edit did not start, nothing is written.
    if (!d->isEditing())
        return;
    d->setValue(column, file);
    // Posts only an edit that this function started.
    if (!wasEditing)
        d->post();
}

void openDocumentOf(Dataset* d, const QString& column)
{
    if (!hasRow(d))
        return;
    d->flushEditors();
    OpenStoredDocument(d->asString(column));
}

} // namespace pagekit
