#pragma once
// Pieces the two settings dialogs share: the coloured bands, bold notes, and the
// search for the server's backup tool.
#include <QString>
#include <QStringList>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace settingsparts {

QFont boldFont(const QString& family, int pixelHeight);
QLabel* band(const QString& text, const QString& colour, QWidget* parent, const QString& name);
QLabel* bold(const QString& text, QWidget* parent);
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);
void centreOnMainWindow(QWidget* w);

// The red, yellow and green bands under the title.
QLabel* adminsOnlyBand(QWidget* parent);
QLabel* doNotChangeBand(QWidget* parent);
QLabel* supportBand(QWidget* parent);

// The backup tool's notes, label and row (`edit` with its two buttons), then the
// stretch and the bottom row of `ok` and `cancel`, into `lay`.
// `notes` replaces the two notes on the tool when given.
void addGbakAndButtons(QVBoxLayout* lay, QWidget* parent, QLineEdit* edit, QPushButton* autoFind,
                       QPushButton* browse, QPushButton* ok, QPushButton* cancel, const QStringList& notes = {});

// The backup settings dialog's notes: backups no longer go through the tool.
QStringList serverBackupNotes();

// Sets the current folder back to the program folder after browsing.
void restoreCurrentFolder();

// "Browse for gbak.exe": a chosen file into `edit`; the current folder is set back.
void browseForGbak(QLineEdit* edit);
// "Try AutoFind gbak.exe": the server's tool into `edit` when it exists, otherwise a warning.
void autoFindGbak(QLineEdit* edit);

} // namespace settingsparts
