#include "TLcComboBox.h"

#include <QLineEdit>

TLcComboBox::TLcComboBox(QWidget* parent) : QComboBox(parent)
{
    // A choice made with the mouse or the keyboard; programmatic selection and
    // loading the list do not notify.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    // Typing into an editable combo notifies too; texts set by the program
    // (selecting an entry) leave the edit unmodified and do not.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (lineEdit() && lineEdit()->isModified())
            Change();
    });
}

void TLcComboBox::AddItem(qint32 key, const QString& description)
{
    const int before = currentIndex();
    const QSignalBlocker block(this);
    addItem(description);
    const int i = count() - 1;
    setItemData(i, key, KeyRole);
    setItemData(i, description, DescriptionRole);
    // Qt selects the first entry of an empty list by itself; the list keeps
    // "nothing selected" until the screen selects an entry.
    if (currentIndex() != before)
        setCurrentIndex(before);
}

bool TLcComboBox::Item(int index, TLcLookupItem* item) const
{
    if (index < 0 || index >= count())
        return false;
    const QVariant k = itemData(index, KeyRole);
    if (!k.isValid())
        return false;
    if (item) {
        item->Key = k.toInt();
        item->Description = itemData(index, DescriptionRole).toString();
    }
    return true;
}

qint32 TLcComboBox::Key() const
{
    TLcLookupItem it;
    return Item(currentIndex(), &it) ? it.Key : 0;
}

QString TLcComboBox::Description() const
{
    TLcLookupItem it;
    return Item(currentIndex(), &it) ? it.Description : QString();
}

void TLcComboBox::SetKey(qint32 key)
{
    for (int i = 0; i < count(); ++i) {
        TLcLookupItem it;
        if (Item(i, &it) && it.Key == key) {
            setCurrentIndex(i);
            Change();
            return;
        }
    }
}

void TLcComboBox::SetDescription(const QString& description)
{
    for (int i = 0; i < count(); ++i) {
        TLcLookupItem it;
        if (Item(i, &it) && it.Description == description) {
            setCurrentIndex(i);
            Change();
            return;
        }
    }
}

void TLcComboBox::LoadList(QObject* sender)
{
    if (OnLoadList)
        OnLoadList(sender);
}

void TLcComboBox::Change()
{
    if (OnChange)
        OnChange(this);
    emit Changed();
}
