/*
 * A dialog that chooses where a report goes: printer, preview, or a file with a format and name.
 * When offerFiles is false, the file radio and its controls are hidden, and an initial File choice
 * falls back to Preview. The radio toggles drive updateEnabled, so the file controls are editable
 * only with File checked. A format change rewrites the extension of a typed name. accept() insists
 * on a file name, asking through browse(), and adds a missing extension before closing, while
 * choice() and setChoice() read and write the dialog state.
 */
#include "ReportSetupDialog.h"

#include "UiService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ReportSetupDialog::ReportSetupDialog(const QString& caption, bool offerFiles, ReportDestination initial,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportSetup"));
    setWindowTitle(caption);

    auto* group = new QGroupBox(QStringLiteral("Report Destination"), this);
    rbPrinter_ = new QRadioButton(QStringLiteral("Printer"), group);
    rbPreview_ = new QRadioButton(QStringLiteral("Preview"), group);
    rbFile_ = new QRadioButton(QStringLiteral("File"), group);
    rbPrinter_->setObjectName(QStringLiteral("rbPrinter"));
    rbPreview_->setObjectName(QStringLiteral("rbPreview"));
    rbFile_->setObjectName(QStringLiteral("rbFile"));

    cbFormat_ = new QComboBox(group);
    cbFormat_->setObjectName(QStringLiteral("cbFormat"));
    // The item data holds the enum as an int, which choice() reads back; setChoice relies on PDF
    // at index 0 and HTML at index 1.
    cbFormat_->addItem(ReportFormats::pdfName(), int(ReportFileFormat::Pdf));
    cbFormat_->addItem(ReportFormats::htmlName(), int(ReportFileFormat::Html));
    edFileName_ = new QLineEdit(group);
    edFileName_->setObjectName(QStringLiteral("edFileName"));
    btnBrowse_ = new QPushButton(QStringLiteral("..."), group);
    btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));

    auto* grid = new QGridLayout(group);
    // Rows 0-2 hold the radios across three columns, row 3 the format, and row 4 the name with its
    // browse button.
    grid->addWidget(rbPrinter_, 0, 0, 1, 3);
    grid->addWidget(rbPreview_, 1, 0, 1, 3);
    grid->addWidget(rbFile_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Format"), group), 3, 0);
    grid->addWidget(cbFormat_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File Name"), group), 4, 0);
    grid->addWidget(edFileName_, 4, 1);
    grid->addWidget(btnBrowse_, 4, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    rbFile_->setVisible(offerFiles);
    for (QWidget* w : {static_cast<QWidget*>(cbFormat_), static_cast<QWidget*>(edFileName_),
                       static_cast<QWidget*>(btnBrowse_)})
        w->setVisible(offerFiles);
    // The two caption labels have no members, so they are found by grid position.
    grid->itemAtPosition(3, 0)->widget()->setVisible(offerFiles);
    grid->itemAtPosition(4, 0)->widget()->setVisible(offerFiles);

    if (initial == ReportDestination::File && !offerFiles)
        initial = ReportDestination::Preview;
    (initial == ReportDestination::Printer ? rbPrinter_ : initial == ReportDestination::File ? rbFile_ : rbPreview_)
        ->setChecked(true);

    // toggled fires for both the button turning off and the one turning on; updateEnabled only
    // reads state, so the order does not matter.
    for (QRadioButton* rb : {rbPrinter_, rbPreview_, rbFile_})
        connect(rb, &QRadioButton::toggled, this, &ReportSetupDialog::updateEnabled);
    connect(btnBrowse_, &QPushButton::clicked, this, &ReportSetupDialog::browse);
    connect(cbFormat_, &QComboBox::currentIndexChanged, this, [this] {
        // Keep a typed name's extension in step with the chosen format.
        const QString name = edFileName_->text().trimmed();
        if (name.isEmpty())
            return;
        const bool html = cbFormat_->currentData().toInt() == int(ReportFileFormat::Html);
        // Rewrites only when the name's format disagrees with the combo; for example, "report.pdf"
        // with HTML chosen becomes "report.html".
        if ((ReportFormats::formatOfFile(name) == ReportFileFormat::Html) != html) {
            QFileInfo fi(name);
            // Strips the suffix and its dot: "a.b.txt" has the suffix "txt", so the base is "a.b".
            const QString base = fi.suffix().isEmpty() ? name : name.left(name.size() - fi.suffix().size() - 1);
            edFileName_->setText(base + (html ? QStringLiteral(".html") : QStringLiteral(".pdf")));
        }
    });
    updateEnabled();
}

void ReportSetupDialog::updateEnabled()
{
    const bool file = rbFile_->isChecked();
    cbFormat_->setEnabled(file);
    edFileName_->setEnabled(file);
    btnBrowse_->setEnabled(file);
}

ReportSetupChoice ReportSetupDialog::choice() const
{
    ReportSetupChoice c;
    // Preview is the result whenever neither Printer nor File is checked.
    c.destination = rbPrinter_->isChecked() ? ReportDestination::Printer
                    : rbFile_->isChecked()  ? ReportDestination::File
                                            : ReportDestination::Preview;
    // The format is always reported, the file name only for File.
    c.format = ReportFileFormat(cbFormat_->currentData().toInt());
    if (c.destination == ReportDestination::File)
        c.fileName = edFileName_->text().trimmed();
    return c;
}

void ReportSetupDialog::setChoice(const ReportSetupChoice& c)
{
    (c.destination == ReportDestination::Printer ? rbPrinter_
     : c.destination == ReportDestination::File  ? rbFile_
                                                 : rbPreview_)
        ->setChecked(true);
    // The format is set before the name because the index change can rewrite the field's old text;
    // setting the name afterwards keeps the given name exactly.
    cbFormat_->setCurrentIndex(c.format == ReportFileFormat::Html ? 1 : 0);
    edFileName_->setText(c.fileName);
}

void ReportSetupDialog::browse()
{
    const bool html = cbFormat_->currentData().toInt() == int(ReportFileFormat::Html);
    const QString name = ui().chooseSaveFile(windowTitle(), QFileInfo(edFileName_->text()).path(),
                                             html ? ReportFormats::htmlFilter() : ReportFormats::pdfFilter(),
                                             html ? QStringLiteral("html") : QStringLiteral("pdf"));
    // An empty result means the user cancelled, and the typed name stays.
    if (!name.isEmpty())
        edFileName_->setText(name);
}

void ReportSetupDialog::accept()
{
    // An empty name opens the file chooser first; if it is still empty, the dialog stays open. A
    // name with no suffix gets one from the format, so "report" with HTML becomes "report.html",
    // while "out.txt" is kept as typed.
    if (rbFile_->isChecked()) {
        if (edFileName_->text().trimmed().isEmpty())
            browse();
        QString name = edFileName_->text().trimmed();
        if (name.isEmpty())
            return;  // no file chosen: the dialog stays
        const bool html = cbFormat_->currentData().toInt() == int(ReportFileFormat::Html);
        if (QFileInfo(name).suffix().isEmpty())
            edFileName_->setText(name + (html ? QStringLiteral(".html") : QStringLiteral(".pdf")));
    }
    QDialog::accept();
}
