#pragma once
// The result dialogs of the property search: a read-only grid over one search
// query, a navigation bar, Cancel and an OK button; a double-click on the grid
// is OK. The caller sets the caption and the OK button's caption.
#include <QDialog>
#include <QList>

class Dataset;
class DbGrid;
class DbNavigationBar;
class QLabel;
class QPushButton;

struct FindColumn {
    const char* field;
    const char* title;
    int width; // 0: the grid's own
};

class TFindDlg : public QDialog {
    Q_OBJECT
public:
    // `name`: TFindPropDlg, TFindNameDlg or TFindPropInfoDlg.
    TFindDlg(const QString& name, Dataset* rows, const QList<FindColumn>& columns, bool showHint,
             QWidget* parent = nullptr);

    // Properties by name (DM1.qFindProp), names (DM1.qFindLastName) and
    // properties of one type (DM1.qFindPropInfo).
    static TFindDlg* makeFindPropDlg(Dataset* rows);
    static TFindDlg* makeFindNameDlg(Dataset* rows);
    static TFindDlg* makeFindPropInfoDlg(Dataset* rows);
    // The agency screen's results: agencies by name (DM1.qFindGroup) and
    // contacts by last name (DM1.qFindContactName), each with its caption, hint
    // and button texts.
    static TFindDlg* makeFindGroupDlg(Dataset* rows);
    static TFindDlg* makeFindContactNameDlg(Dataset* rows);

    DbGrid* IB_Grid1 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    QLabel* Label1 = nullptr; // "Double-Click on a Name below to select"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Centred on the main window, modal.
    int ShowModal();
};
