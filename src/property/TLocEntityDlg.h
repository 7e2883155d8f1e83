#pragma once
// "Locate and Add/Replace a Name or Company": picks a person or company of any
// property (one row per link) and links it to a property in a role. Typing a
// last name's first letters moves the grid to the first name beginning with them.
#include <QDialog>
#include <QString>

class Dataset;
class DbGrid;
class QLabel;
class QPushButton;

class TLocEntityDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLocEntityDlg(QWidget* parent = nullptr);
    ~TLocEntityDlg() override;

    // The link to insert: set by the caller before showing the dialog.
    int LinkPropertyID = 0;
    int LinkTypeID = 0;

    QString typedPrefix() const { return TypedPrefix; }

    Dataset* qLocEntity = nullptr;
    DbGrid* grid = nullptr;
    QLabel* lblTypedName = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Add this Name"
    QPushButton* btnCancel = nullptr;

    // "Add this Name": inserts the link of the selected row and closes with OK.
    void BitBtn2Click();
    // One typed key (its text); false when the key is not part of the type-ahead.
    bool typeKey(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString TypedPrefix;
    void searchPrefix();
};

// The base caption; with a typed prefix it is followed by a blank and the prefix.
inline constexpr const char* kLocEntityCaption = "Locate and Add/Replace a Name or Company";
