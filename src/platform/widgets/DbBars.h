#pragma once
// Button bars over a dataset: navigation (first, prior, next, last and jumps),
// update (edit, insert, delete, post, cancel, refresh; the set is configurable)
// and search (enter search mode, find, clear). Buttons are enabled by the
// dataset's state; their actions report errors through the standard error box.
#include "Dataset.h"

#include <QHash>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class DbBarBase : public QWidget {
    Q_OBJECT
public:
    explicit DbBarBase(QWidget* parent = nullptr);
    void setDataset(Dataset* ds);
    Dataset* dataset() const { return ds_; }
    // Re-reads the enabled state of every button.
    virtual void updateButtons() = 0;
    // What a button of the bar does on the bar's dataset, in place of its own
    // (a refusal told, the buttons re-read after it).
    void setAction(QToolButton* button, std::function<void(Dataset&)> action);

protected:
    QToolButton* addButton(const QString& objectName, const QString& text, const QString& tip,
                           std::function<void(Dataset&)> action);
    QPointer<Dataset> ds_;
    QList<QMetaObject::Connection> conns_;

private:
    QHash<QToolButton*, std::function<void(Dataset&)>> actions_;
};

class DbNavigationBar : public DbBarBase {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, JumpBack = 16, JumpForward = 32 };
    explicit DbNavigationBar(QWidget* parent = nullptr);
    void setButtons(int buttons);   // default First | Prior | Next | Last
    int buttons() const { return buttons_; }
    void setJumpSize(int rows) { jump_ = rows; }
    QToolButton* button(Button b) const;
    void updateButtons() override;

private:
    int buttons_ = First | Prior | Next | Last;
    int jump_ = 10;
    QToolButton *first_, *prior_, *next_, *last_, *jumpBack_, *jumpForward_;
};

class DbUpdateBar : public DbBarBase {
    Q_OBJECT
public:
    enum Button { Edit = 1, Insert = 2, Delete = 4, Post = 8, Cancel = 16, Refresh = 32 };
    static constexpr int All = Edit | Insert | Delete | Post | Cancel | Refresh;
    explicit DbUpdateBar(QWidget* parent = nullptr);
    void setButtons(int buttons);
    int buttons() const { return buttons_; }
    QToolButton* button(Button b) const;
    void updateButtons() override;

private:
    int buttons_ = All;
    QToolButton *edit_, *insert_, *delete_, *post_, *cancel_, *refresh_;
};

class DbSearchBar : public DbBarBase {
    Q_OBJECT
public:
    explicit DbSearchBar(QWidget* parent = nullptr);
    QToolButton* searchButton() const { return search_; }
    QToolButton* findButton() const { return find_; }
    QToolButton* clearButton() const { return clear_; }
    void updateButtons() override;

private:
    QToolButton *search_, *find_, *clear_;
};
