#pragma once
// The letters' per-row information: a navigation bar over every row of a
// lookup table (beats, areas) with its name, and below it the edits of that
// row's own information row, which typing into starts when there is none.
// "SLO Information per Beat" and "Division Information per Area" are two
// configurations of it.
#include "Leaving.h"

#include <QDialog>
#include <QList>
#include <QPair>

class CaptionPanel;
class Dataset;
class DbLineEdit;
class DbNavigationBar;
class QPushButton;

struct InfoPerRowConfig {
    QString formName;
    QString caption;
    QString masterTable, masterKey, masterName, masterCaption;
    QString detailTable, detailKey, detailLink, generator;
    QList<QPair<QString, QString>> fields; // column, caption
};

class TInfoPerRowFrm : public EditingDialog {
    Q_OBJECT
public:
    TInfoPerRowFrm(const InfoPerRowConfig& config, QWidget* owner);
    ~TInfoPerRowFrm() override;

    CaptionPanel* Panel1 = nullptr;
    Dataset* qMaster = nullptr;
    Dataset* qDetail = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbLineEdit* edName = nullptr;
    QList<DbLineEdit*> edits;
    QPushButton* btnSaveChanges = nullptr;
    QPushButton* btnClose = nullptr;

    DbLineEdit* edit(const QString& column) const;

protected:
    void leaveScreen() override;
};

// "SLO Information per Beat": the senior lead officer of each beat.
class TSLOperBasicCarFrm : public TInfoPerRowFrm {
    Q_OBJECT
public:
    explicit TSLOperBasicCarFrm(QWidget* owner = nullptr);
    static void ShowModal(QWidget* owner);
};

// "Division Information per Area": the police division of each area.
class TDivisionInfoFrm : public TInfoPerRowFrm {
    Q_OBJECT
public:
    explicit TDivisionInfoFrm(QWidget* owner = nullptr);
    static void ShowModal(QWidget* owner);
};
