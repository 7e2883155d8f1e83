#pragma once
// A modal editable grid over one simple lookup table, configured by its caller:
// generator link, column captions, widths and visibility, then the table and
// its order column. Table and column names come from code, never from input:
// only plain identifiers are accepted.
//
// Create it with new: closing the window frees it.
#include "Leaving.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class Dataset;
class DbGrid;
class DbNavigationBar;
class DbUpdateBar;
class QFrame;
class QPushButton;

class TGenericListForm : public EditingDialog {
    Q_OBJECT
public:
    explicit TGenericListForm(QWidget* owner = nullptr);

    // Each takes "NAME=VALUE" lines and replaces the earlier setting.
    void SetGeneratorLinks(const QStringList& lines);     // "KEY_COLUMN=GENERATOR"
    void SetFieldsDisplayLabel(const QStringList& lines); // "COLUMN=Caption"
    void SetFieldsDisplayWidth(const QStringList& lines); // "COLUMN=400"; 0 hides
    void SetFieldsVisible(const QStringList& lines);      // "COLUMN=TRUE" / "COLUMN=FALSE"
    // Only the rows whose `column` holds `value` are shown, and new rows get it
    // (a table shared by several editors). Set before OpenTable.
    void SetRowFilter(const QString& column, int value);
    // "SELECT * FROM <table>" / "  ORDER BY <column>" (no order when the column is
    // empty), then opens it.
    void OpenTable(const QString& table, const QString& orderColumn);

    // Shows `dlg` modally and frees it (unless closing freed it already).
    static void showAndFree(TGenericListForm* dlg);

    // The statement OpenTable runs.
    static QString tableSql(const QString& table, const QString& orderColumn);
    // A name made of letters, digits, '_' and '$', starting with a letter.
    static bool isPlainIdentifier(const QString& name);

    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    DbGrid* IB_Grid1 = nullptr;
    Dataset* IB_Query1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnSettings();
    // The bars on one row, or the update bar on a second row when the window is
    // too narrow for their captions (so that none overlap).
    void arrangeBars();
    int barHeight_ = 33;
    bool twoRows_ = false;
    QHash<QString, QString> labels_;
    QHash<QString, int> widths_;
    QHash<QString, bool> visible_;
    QString filterColumn_;
    int filterValue_ = 0;
};
