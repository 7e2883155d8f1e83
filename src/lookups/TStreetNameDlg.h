#pragma once
// Picker of the official street names listed in "Streets.txt" of the program
// folder. Typing builds a prefix that selects the first matching street.
#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;

class TStreetNameDlg : public QDialog {
    Q_OBJECT
public:
    // Reads "Streets.txt" from the program folder when it is there; centred on
    // the main window unless another parent is given.
    explicit TStreetNameDlg(QWidget* parent = nullptr);
    TStreetNameDlg(const QString& programFolder, QWidget* parent);

    // The file the dialog reads; callers open the dialog only when it exists.
    static QString streetsFile(const QString& programFolder);
    static bool streetsFileExists(const QString& programFolder);

    // The street names of the file: at most kMaxStreets lines from its first
    // kMaxStreetsBytes bytes, lines that are not text left out; `cut` tells
    // when the file held more.
    static constexpr int kMaxStreets = 20000;
    static constexpr int kMaxStreetsBytes = 4 * 1024 * 1024;
    static QStringList readStreets(const QString& path, bool* cut);
    // The message shown when the list was cut.
    static QString streetsCutText();

    // The selected line; empty when the list has none.
    QString chosenStreet() const;
    QString typedPrefix() const { return prefix_; }

    QListWidget* ListBox1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKeyPress(int key, const QString& text);
    bool handleKeyRelease(int key);
    void applyPrefix();

    QString prefix_;
};
