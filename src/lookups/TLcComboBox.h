#pragma once
// The key/description combo box: each entry shows a text and carries an integer
// key, so a screen selects an entry by the key stored in a table and reads back
// the key of the person's choice. The screen fills the list itself, usually in
// the load-list handler.
#include <QComboBox>
#include <QString>
#include <functional>

// One entry's data.
struct TLcLookupItem {
    qint32 Key = 0;
    QString Description;
};

class TLcComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TLcComboBox(QWidget* parent = nullptr);

    // Appends an entry (duplicates allowed, in call order). Adding never changes
    // the selection and fires no change notification.
    void AddItem(qint32 key, const QString& description);

    // The selected entry's key; 0 when the list is empty, nothing is selected or
    // the entry has no item.
    qint32 Key() const;
    // Selects the first entry with that key and fires the change notification
    // once; no match changes nothing and fires nothing.
    void SetKey(qint32 key);

    // The selected entry's description; empty in the same cases as Key().
    QString Description() const;
    // As SetKey, by description compared exactly (case-sensitive).
    void SetDescription(const QString& description);

    // The item of an entry; false when the entry has none.
    bool Item(int index, TLcLookupItem* item) const;

    // Fires OnLoadList with `sender` when a handler is bound; nothing else.
    void LoadList(QObject* sender);

    // Events (std::function so screens bind them by name).
    std::function<void(QObject* sender)> OnLoadList;
    std::function<void(QObject* sender)> OnChange;

signals:
    // The change notification (a choice by the person, or a matching key or
    // description write).
    void Changed();

protected:
    // The change notification: fires OnChange and Changed().
    virtual void Change();

private:
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int DescriptionRole = Qt::UserRole + 2;
};
