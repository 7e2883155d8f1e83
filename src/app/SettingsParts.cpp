/*
 * Builds widgets shared by the settings dialogs and locates gbak.exe. The band, bold and button
 * helpers create widgets owned by the given parent. addGbakAndButtons arranges the caller's
 * widgets into the caller's layout in a fixed order. browseForGbak and autoFindGbak write a found
 * path into the given edit box. Browsing always ends by making the program folder current again,
 * which throws if that fails.
 */
#include "SettingsParts.h"

#include "Errors.h"
#include "MdiHost.h"
#include "Program.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settingsparts {

// The height is set in pixels, not points, so 19 gives a 19-pixel bold font of the given family.
QFont boldFont(const QString& family, int pixelHeight)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    return f;
}

// `colour` goes into a style sheet unchanged, so any style-sheet colour such as "#FF0000" works.
// The label is centred, bold and at least 24 pixels high.
QLabel* band(const QString& text, const QString& colour, QWidget* parent, const QString& name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(24);
    l->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Keeps the label's inherited font and turns on only the bold flag.
QLabel* bold(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so the button does not become the dialog's default button when it gets
    // focus.
    b->setAutoDefault(false);
    return b;
}

void centreOnMainWindow(QWidget* w)
{
    // Skipped when there is no main window or when w is the main window itself. The move puts w's
    // centre on the main window's centre. For example, a 400-wide w has rect centre x 199, so over
    // a main window centred at x 600 its left edge goes to 401.
    if (QWidget* main = mainWindowWidget(); main && main != w)
        w->move(main->geometry().center() - w->rect().center());
}

QLabel* adminsOnlyBand(QWidget* parent)
{
    return band(QStringLiteral("For Database Administrators Only"), QStringLiteral("#FF0000"), parent,
                QStringLiteral("pnlAdminsOnly"));
}

QLabel* doNotChangeBand(QWidget* parent)
{
    return band(QStringLiteral("(Do NOT Change These Settings without full understanding of their meaning)"),
                QStringLiteral("#FFFF00"), parent, QStringLiteral("pnlDoNotChange"));
}

QLabel* supportBand(QWidget* parent)
{
    // The two numbers fill %1 and %2 in that order.
    return band(QStringLiteral("Questions about these settings? Call Tarnwick Software Support at "
                               "%1 or %2 before you change them.")
                    .arg(QLatin1String(kMakerSupportPhone), QLatin1String(kMakerSalesPhone)),
                QStringLiteral("#00FF00"), parent, QStringLiteral("pnlSupport"));
}

void addGbakAndButtons(QVBoxLayout* lay, QWidget* parent, QLineEdit* edit, QPushButton* autoFind,
                       QPushButton* browse, QPushButton* ok, QPushButton* cancel, const QStringList& notes)
{
    // An empty `notes` gives the two default lines about gbak.exe; any non-empty list replaces
    // both.
    const QStringList shown = notes.isEmpty() ? QStringList{QStringLiteral("gbak.exe is the Program to backup your "
                                                                           "Database"),
                                                            QStringLiteral("Browse or AutoFind the path to the file:  "
                                                                           "gbak.exe")}
                                              : notes;
    for (const QString& note : shown)
        lay->addWidget(bold(note, parent));
    // Order in the layout: notes, label, the edit row, a stretch that pushes the rest down, then
    // OK and Cancel on a right-aligned bottom row.
    lay->addWidget(new QLabel(QStringLiteral("Database backup program location"), parent));
    auto* gbakRow = new QHBoxLayout;
    // Stretch factor 1 lets the edit take the row's spare width, while the two buttons keep their
    // size.
    gbakRow->addWidget(edit, 1);
    gbakRow->addWidget(autoFind);
    gbakRow->addWidget(browse);
    lay->addLayout(gbakRow);
    lay->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    lay->addLayout(bottom);
}

QStringList serverBackupNotes()
{
    return {QStringLiteral("Backups and Restores are made through the Database Server itself"),
            QStringLiteral("The location of gbak.exe below is kept only for other tools (this Program does not "
                           "use it)")};
}

void restoreCurrentFolder()
{
    // Throws AppError when the program folder cannot be made current.
    if (!QDir::setCurrent(programFolder()))
        throw AppError(QStringLiteral("I/O error 3"));
}

void browseForGbak(QLineEdit* edit)
{
    // The chooser starts in the current folder, and its filter shows gbakFileName() in
    // parentheses. restoreCurrentFolder runs afterwards whether or not a file was picked.
    const QString file = ui().chooseOpenFile(QStringLiteral("Open"), QDir::currentPath(),
                                             QStringLiteral("gbak.exe (%1)").arg(gbakFileName()));
    // An empty result leaves the edit's text unchanged.
    if (!file.isEmpty())
        edit->setText(QDir::toNativeSeparators(file));
    restoreCurrentFolder();
}

void autoFindGbak(QLineEdit* edit)
{
    // The root folder and file name are joined by plain concatenation, with no separator added
    // between them.
    const QString gbak = findServerRootFolder() + gbakFileName();
    if (QFile::exists(gbak)) {
        edit->setText(gbak);
        return;
    }
    // When the file is missing, the edit keeps its text and only a warning with an OK button is
    // shown.
    ui().ask(
        QStringLiteral("The Backup program file called \"gbak.exe\" was not found. Click \"OK\" here and Use "
                       "the \"Browse\" button to locate for file \"gbak.exe\" \nbutton."),
        appTitle(), MsgIcon::Warning, Btn::Ok);
}

} // namespace settingsparts
