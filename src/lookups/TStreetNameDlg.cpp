/*
 * A fixed-size modal picker filled from the street file of a program folder. The constructor reads
 * the file through readStreets, which bounds its size and drops lines that are not text. An event
 * filter on the window and every child then turns key presses into a prefix, and applyPrefix
 * selects the first street beginning with it and shows it in the title. OK or Enter accepts,
 * Cancel or Escape rejects, and chosenStreet reads back the selected line.
 */
#include "TStreetNameDlg.h"

#include "MdiHost.h"
#include "Program.h"
#include "UiService.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Without a parent the dialog sits over the main window, and the folder read is the program's own.
TStreetNameDlg::TStreetNameDlg(QWidget* parent)
    : TStreetNameDlg(programFolder(), parent ? parent : mainWindowWidget())
{
}

TStreetNameDlg::TStreetNameDlg(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("StreetNameDlg"));
    setFixedSize(352, 358);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFixedHeight(41);
    btnCancel = new QPushButton(tr("Cancel"), bar);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button is a default one, so a pressed Enter reaches the key filter instead of
    // clicking a button; the filter clicks OK when the key comes up.
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), bar);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->addStretch();
    barLayout->addWidget(btnCancel);
    barLayout->addWidget(btnOK);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(ListBox1);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a street acts as OK.
    connect(ListBox1, &QListWidget::itemDoubleClicked, btnOK, &QPushButton::click);

    // The window sees keys first; the list's own type-ahead never gets them.
    installEventFilter(this);
    // The focused list receives key events before its window, so the filter has to sit on each
    // child and not only on the dialog.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // The cut notice is shown only after the list is filled and the prefix applied.
    bool cut = false;
    ListBox1->addItems(readStreets(streetsFile(programFolder), &cut));
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    applyPrefix();
    if (cut)
        ui().message(streetsCutText(), {}, MsgIcon::Information);
}

QStringList TStreetNameDlg::readStreets(const QString& path, bool* cut)
{
    // A file far beyond any street list (or not a text file at all) must not
    // hold the screen up: read a bounded part and keep only lines of text.
    *cut = false;
    QStringList out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // One byte beyond the limit is asked for, so a file of exactly 4 MiB is read whole and not
    // counted as cut, while any longer file yields kMaxStreetsBytes + 1 bytes.
    QByteArray data = file.read(kMaxStreetsBytes + 1);
    if (data.size() > kMaxStreetsBytes) {
        *cut = true;
        // The part is cut back to its last line break so that no half line is kept; a part with no
        // line break at all becomes empty.
        data.truncate(data.lastIndexOf('\n') + 1);
    }
    // Data A, line break, B, line break splits into A, B and an empty last piece, which is removed
    // after the loop; an empty file likewise ends as an empty list.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        // A line with a NUL byte, with bytes that are not valid UTF-8, or with a control character
        // other than tab is skipped and does not count toward kMaxStreets.
        const bool binary = line.contains('\0') || text.contains(QChar::ReplacementCharacter) ||
                            std::any_of(text.cbegin(), text.cend(),
                                        [](QChar c) { return c.category() == QChar::Other_Control && c != u'\t'; });
        if (binary)
            continue;
        // The cut flag is raised only when one more text line arrives after kMaxStreets lines are
        // already kept.
        if (out.size() == kMaxStreets) {
            *cut = true;
            break;
        }
        out << text;
    }
    // The piece after the last line break is an empty line, not a street.
    if (!out.isEmpty() && out.last().isEmpty() && (data.isEmpty() || data.endsWith('\n')))
        out.removeLast();
    return out;
}

QString TStreetNameDlg::streetsCutText()
{
    return QStringLiteral("\"Streets.txt\" is longer than a street list can be: only its first %1 street names "
                          "are listed.")
        .arg(kMaxStreets);
}

QString TStreetNameDlg::streetsFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Streets.txt"));
}

bool TStreetNameDlg::streetsFileExists(const QString& programFolder)
{
    return QFile::exists(streetsFile(programFolder));
}

QString TStreetNameDlg::chosenStreet() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

bool TStreetNameDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (handleKeyPress(ke->key(), ke->text()))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are ignored, so holding Enter or Escape clicks its button once,
        // on the real release.
        if (!ke->isAutoRepeat() && handleKeyRelease(ke->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// True swallows the key; false lets it go on to the widget it was meant for.
bool TStreetNameDlg::handleKeyPress(int key, const QString& text)
{
    // The Delete key is no character: it passes through to the list.
    if (key == Qt::Key_Delete)
        return false;
    if (key == Qt::Key_Backspace) {
        prefix_.chop(1);
        applyPrefix();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        prefix_ += QChar(13);
        applyPrefix();
        return true;
    }
    if (key == Qt::Key_Escape)
        return true; // Cancel is pressed when the key comes up
    // A single printable ASCII character is appended upper-cased, as in typeahead::applyKey; a key
    // whose text is code 8 or 127 removes the last character.
    if (text.size() == 1) {
        const ushort c = text.at(0).unicode();
        if (c >= 32 && c <= 126) {
            prefix_ += text.toUpper();
            applyPrefix();
            return true;
        }
        if (c == 8 || c == 127) {
            prefix_.chop(1);
            applyPrefix();
            return true;
        }
    }
    return false;
}

bool TStreetNameDlg::handleKeyRelease(int key)
{
    if (key == Qt::Key_Escape) {
        btnCancel->click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        btnOK->click();
        return true;
    }
    return false;
}

void TStreetNameDlg::applyPrefix()
{
    // An empty prefix goes back to the first street.
    if (prefix_.isEmpty()) {
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
    } else {
        for (int i = 0; i < ListBox1->count(); ++i) {
            // Only the row's text is upper-cased, since the prefix is built upper-case: prefix MA
            // selects Main Street. When no row matches, the current row stays as it was.
            if (ListBox1->item(i)->text().left(prefix_.size()).toUpper() == prefix_) {
                ListBox1->setCurrentRow(i);
                break;
            }
        }
    }
    setWindowTitle(prefix_.isEmpty() ? QStringLiteral("Street List")
                                     : QStringLiteral("Street List ") + prefix_);
    if (ListBox1->currentItem())
        ListBox1->scrollToItem(ListBox1->currentItem());
    repaint();
}
