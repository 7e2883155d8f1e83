#pragma once
// "System Settings": where the database is, the server account, and where the
// server's backup tool lies; with a connection test on a connection of its own.
// "Exit, Save any Changes" writes the settings file; "Exit, Cancel any Changes"
// leaves it as it is.
#include "Leaving.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSetupDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TSetupDlg(QWidget* parent = nullptr);

    QLineEdit* edDBName;
    QLineEdit* edUser;
    QLineEdit* edPass;
    QLineEdit* edGBak;
    QPushButton* btnWebSuggestions;
    QPushButton* btnTestConnection;
    QPushButton* btnBrowseFor_wmmaingdb;
    QPushButton* btnAutoFind_gbak;
    QPushButton* btnBrowseFor_gbak;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnBrowseFor_wmmaingdbClick();
    void btnBrowseFor_gbakClick();
    void btnAutoFind_gbakClick();
    void btnTestConnectionClick();
    void btnWebSuggestionsClick();

    bool hasTyping() const override;

protected:
    // What the program connects with changes only once the file holds it: a
    // refused write leaves both as they were and the dialog open.
    void saveStep() override;

private:
    void FormCreate();
    QStringList shown() const;
    QStringList shown_; // the boxes as read
};

// "Test Database Connection": tells that the connection test succeeded.
class TConnectionSuccessMessageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConnectionSuccessMessageDlg(QWidget* parent = nullptr);
};

// The maker's help page for these settings.
inline constexpr const char* kSettingsHelpUrl = "https://www.tarnwick.example/quorvane/system-settings";
