#pragma once
// The base of maintenance screens: a child window with a bar of navigation,
// update and search buttons over one query and a Close button.
#include "ChildScreen.h"
#include "DatasetDef.h"

#include <QFrame>

class Dataset;
class DbNavigationBar;
class DbSearchBar;
class DbUpdateBar;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TBaseFrm : public ChildScreen {
    Q_OBJECT
public:
    ~TBaseFrm() override;

    QFrame* Panel1 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbUpdateBar* IB_UpdateBar1 = nullptr;
    DbSearchBar* IB_SearchBar1 = nullptr;
    QPushButton* btnClose = nullptr;
    // The screen's query on the shared connection; its SQL is the descendant's.
    Dataset* IB_Query1 = nullptr;

    void btnCloseClick();
    // The caption written on the bar.
    QString panelCaption() const;

protected:
    // `def` is the descendant's query; it gets the delete prompt "Delete this
    // record?" unless it brings its own.
    explicit TBaseFrm(DatasetDef def);

    // The area below the bar, for the descendant's controls.
    QWidget* clientArea() const { return client_; }
    QVBoxLayout* clientLayout() const { return clientLayout_; }
    void setPanelCaption(const QString& text, int pointSize, bool bold);
    // Places the bar's right-anchored buttons; descendants add theirs.
    virtual void placeBarButtons();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_ = nullptr;
    QWidget* client_ = nullptr;
    QVBoxLayout* clientLayout_ = nullptr;
    QLabel* caption_ = nullptr;
};
