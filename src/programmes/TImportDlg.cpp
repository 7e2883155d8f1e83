/*
 * Modal dialog that imports property records from a comma-separated file over its own database
 * connection. Import reads the whole chosen file into memory and hands it to the field parser. It
 * then connects dbImport to the signed-on connection's location and walks the records inside one
 * PropertyImporter transaction. Malformed lines go to the Failed Records page, and the run commits
 * at the end. The running_ flag ties the buttons, Stop, Escape and closing together: Stop only
 * clears it, and the loop checks it on every record. The End guard in btnRunClick closes the
 * parser and resets the buttons however the run ends.
 */
#include "TImportDlg.h"

#include "Connection.h"
#include "DM1.h"
#include "Errors.h"
#include "Guard.h"
#include "IndexStatistics.h"
#include "Leaving.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PropertyImport.h"
#include "UiService.h"
#include "lcParser.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
// Process-wide counter that gives each dialog's connection a distinct name: dbImport0, dbImport1,
// and so on.
QAtomicInt g_connections;
}

TImportDlg::TImportDlg(QWidget* parent)
    : QDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lcFieldParser1(std::make_unique<TlcFieldParser>())
{
    setObjectName(QStringLiteral("ImportDlg"));
    setWindowTitle(QStringLiteral("Import Dialog"));
    dbImport = new Connection(QStringLiteral("dbImport%1").arg(g_connections.fetchAndAddRelaxed(1)), this);
    dbImport->setObjectName(QStringLiteral("dbImport"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* page1 = new QWidget;
    page1->setObjectName(QStringLiteral("TabSheet1"));
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), page1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnFile = button("btnFile", "Select File");
    btnRun = button("btnRun", "Import");
    btnStop = button("btnStop", "Stop");
    btnClose = button("btnClose", "Close");
    lbFileName = new QLabel(page1);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setWordWrap(true);
    lbFileName->setMinimumHeight(lbFileName->fontMetrics().height() * 3);
    lbFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbRecNo = new QLabel(page1);
    lbRecNo->setObjectName(QStringLiteral("lbRecNo"));
    auto* grid = new QGridLayout(page1);
    grid->addWidget(btnFile, 0, 0, Qt::AlignTop);
    grid->addWidget(lbFileName, 0, 1, 1, 3);
    grid->addWidget(lbRecNo, 1, 1, 1, 3);
    grid->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRun);
    buttons->addWidget(btnStop);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    PageControl1->addTab(page1, QStringLiteral("Import properties"));

    Memo1 = new QPlainTextEdit(QStringLiteral("Garbage in Garbage out"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    PageControl1->addTab(Memo1, QStringLiteral("Instructions"));
    Memo2 = new QPlainTextEdit;
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(Memo2, QStringLiteral("Failed Records"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);

    connect(btnFile, &QPushButton::clicked, this, guard([this] { btnFileClick(); }));
    connect(btnRun, &QPushButton::clicked, this, guard([this] { btnRunClick(); }));
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });

    // The reader's fixed settings.
    lcFieldParser1->BufferSize = TlcReadStreamLine::MaxBufferSize;
    lcFieldParser1->EnableComments = false;
    lcFieldParser1->FieldDelimiter = QLatin1Char(',');
    lcFieldParser1->QuotedStrings = true;

    // The window can't be resized; its size is fixed here rather than by the layout.
    setFixedSize(520, 300);
    updateButtons();
}

TImportDlg::~TImportDlg() = default;

void TImportDlg::updateButtons()
{
    const bool file = !fileName_.isEmpty();
    // Before any file is chosen, only Select File and Close are enabled; during a run, only Stop
    // is. Stop stays enabled when idle with a file chosen.
    btnFile->setEnabled(!running_);
    btnRun->setEnabled(!running_ && file);
    btnStop->setEnabled(running_ || file);
    btnClose->setEnabled(!running_);
    // Processing events makes the new button states appear at once, including when this is called
    // from inside a run.
    QCoreApplication::processEvents();
}

void TImportDlg::btnFileClick()
{
    const QString chosen = ui().chooseOpenFile(
        QStringLiteral("Open"), {}, QStringLiteral("Comma-separated files (*.csv *.txt);;All files (*)"));
    // A cancelled file dialog keeps the previous choice.
    if (chosen.isEmpty())
        return;
    fileName_ = chosen;
    lbFileName->setText(QDir::toNativeSeparators(chosen));
    updateButtons();
}

void TImportDlg::addFailed(const QString& line)
{
    // Each rejected line as it was, an empty one included.
    QTextCursor c(Memo2->document());
    c.movePosition(QTextCursor::End);
    // The first rejected line goes into the document's existing empty block; each later one starts
    // a new block, so no blank line leads the list.
    if (failedCount_++ > 0)
        c.insertBlock();
    c.insertText(line);
}

// Only clears the flag; importRecords sees it before the next record and ends its loop.
void TImportDlg::btnStopClick() { running_ = false; }

void TImportDlg::btnRunClick()
{
    // Re-entry guard: the import loop processes events, so another Import click could otherwise
    // arrive mid-run.
    if (running_)
        return;
    running_ = true;
    updateButtons();
    Memo2->clear();
    failedCount_ = 0;
    // End's destructor runs on normal return and when runImport throws. It closes the parser,
    // clears running_, refreshes the buttons and performs any close that reject deferred during
    // the run; the exception then carries on to the caller.
    struct End {
        TImportDlg* d;
        ~End()
        {
            d->lcFieldParser1->Close();
            d->running_ = false;
            d->updateButtons();
            if (d->closeAfterRun_)
                d->close();
        }
    } end{this};
    runImport();
}

void TImportDlg::connectImport()
{
    // The signed-on connection's own settings and credentials, held in memory:
    // no password is read from the settings file for this.
    if (!DM1 || !DM1->dbMain || !DM1->dbMain->connected())
        throw AppError(QStringLiteral("Please sign on before importing"));
    // An attachment left over from an earlier successful run is reused.
    if (dbImport->connected())
        return;
    // Only the location is copied, and the login prompt is switched off so connecting asks
    // nothing.
    dbImport->loginPrompt = false;
    dbImport->location = DM1->dbMain->location;
    dbImport->connect();
}

void TImportDlg::runImport()
{
    if (fileName_.isEmpty())
        throw AppError(QStringLiteral("You must select a file first!"));
    if (!QFileInfo::exists(fileName_))
        throw AppError(QStringLiteral("File not found!"));
    // Read once: the run works on the bytes that were checked, whatever
    // happens to the file meanwhile.
    const propertyimport::ImportFile file = propertyimport::readFile(fileName_);

    // The parser is opened before connecting, so if connectImport throws, End in btnRunClick still
    // closes it.
    lcFieldParser1->setFileName(fileName_);
    lcFieldParser1->OpenBytes(file.bytes, file.utf8);
    connectImport();
    try {
        importRecords();
    } catch (...) {
        // A failed run may have lost the attachment: the next run attaches anew.
        dbImport->disconnect();
        throw;
    }
}

void TImportDlg::importRecords()
{
    TlcFieldParser& p = *lcFieldParser1;
    PropertyImporter run(dbImport->db());
    try {
        // A begin() result of 0 means the All area record is missing; the transaction is rolled
        // back and nothing is imported.
        if (run.begin() == 0) {
            run.rollback();
            ui().message(QStringLiteral("The All area record was not found!"));
            return;
        }
        // The counter is drawn at most every 40 ms (drawing it for every record of
        // a large file costs more than the inserts); Stop is looked at every record.
        QElapsedTimer sinceShown;
        // -1 means no record has been reached yet, so the counter is always drawn for the first
        // record.
        int shown = -1;
        while (!p.Eof() && running_) {
            if (shown < 0 || sinceShown.elapsed() >= 40) {
                lbRecNo->setText(QStringLiteral("Reord: ") + QString::number(p.RecNo()));
                sinceShown.start();
            }
            // Holds the last record number reached; if the label was last drawn at record 230 and
            // the loop stops after 250, the final label shows 250.
            shown = p.RecNo();
            emit recordShown(shown);
            QCoreApplication::processEvents();
            // A line that is too long, has too many fields or has an empty first field is listed
            // as failed, and the run goes on.
            if (p.LineTooLong() || p.TooManyFields() || p.Fields(0).isEmpty())
                addFailed(p.Line);
            else
                addRecord(run, p);
            p.Next();
        }
        // The final counter is drawn only if the loop ran at least once.
        if (shown >= 0)
            lbRecNo->setText(QStringLiteral("Reord: ") + QString::number(shown));
        // Stop also lands here, so records added before Stop are committed.
        run.commit();
    } catch (...) {
        // Any exception, including a DbError from addRecord, rolls back every record of the run.
        run.rollback();
        throw;
    }
    // Thousands of new rows: the plans follow the new figures.
    indexstats::recomputeInBackground(dbImport->location);
}

void TImportDlg::addRecord(PropertyImporter& run, const TlcFieldParser& p)
{
    try {
        run.add(p, p.RecNo());
    } catch (const DbError& e) {
        // The server's message, with the line it is about.
        throw DbError(QStringLiteral("Line %1: %2").arg(p.RecNo()).arg(e.message()), e.sqlCode(), e.gdsCode(),
                      e.kind());
    }
}

void TImportDlg::reject()
{
    // Closing during a run (the close box, the end of the program) stops it;
    // the window goes once the run has ended, and the program's end goes on then.
    if (running_) {
        running_ = false;
        closeAfterRun_ = true;
        leaving::goesWhenStopped(this);
        return;
    }
    QDialog::reject();
}

void TImportDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Stop button's, as the cancel button of the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // While Stop is disabled, Escape is swallowed and does nothing, so Escape never rejects
        // the dialog.
        if (btnStop->isEnabled())
            btnStop->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TImportDlg::Run()
{
    // The dialog lives on the stack for the length of the modal run.
    TImportDlg dlg;
    centreOnMainWindow(dlg);
    execModal(dlg);
}
