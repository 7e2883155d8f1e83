#pragma once
// Small builders shared by the property screen's attachment pages.
#include "DatasetDef.h"

#include <QString>

class Dataset;
class QLabel;
class QPushButton;
class QWidget;

namespace pagekit {

QLabel* label(QWidget* parent, const QString& text, const QString& name = {});
QLabel* boldLabel(QWidget* parent, const QString& text, const QString& name = {});
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// The query of one note (GEN_NOTES) by its key :NID: editable, new keys from
// the notes generator, the done flag as a Y/N check box.
DatasetDef oneNoteDef(const QString& name);
// NOTES_ITEM_DONE as a Y/N check box.
ColumnDef noteDoneColumn();

// The current row of an open, non-empty dataset exists.
bool hasRow(const Dataset* ds);

// Closes a query when a search is over, whatever happened.
struct QueryCloser {
    Dataset* ds;
    ~QueryCloser();
};

// The street list: with "Streets.txt" in the program folder and a current row
// of `ds`, the street chosen in the dialog is appended to `column` after
// `separator` (edit, no post). Nothing happens otherwise.
void appendStreet(QWidget* parent, Dataset* ds, const QString& column, const QString& separator);
// "Find Document Path": the chosen file goes into `column` of the current row; a
// browsed row is put into edit and posted, a row already in edit or insert is
// left for the user to post.
void findDocumentPath(Dataset* docs, const QString& column);
// Opens the document named by `column` of the current row through the document opener.
void openDocumentOf(Dataset* docs, const QString& column);

} // namespace pagekit
