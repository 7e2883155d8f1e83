#pragma once
// Answers the report engine's setup dialog as a person does: "File" clicked,
// the format chosen with the keyboard, the file name typed, OK clicked.
#include "ModalScope.h"
#include "ReportSetupDialog.h"
#include "ReportSystem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Fills `d` for a file and presses OK; returns the dialog's result.
inline int answerReportSetupWithFile(QDialog& d, const QString& file,
                                     ReportFileFormat format = ReportFileFormat::Pdf)
{
    auto* setup = qobject_cast<ReportSetupDialog*>(&d);
    if (!setup)
        return int(QDialog::Rejected);
    showModal(*setup);
    auto* rbFile = setup->findChild<QRadioButton*>(QStringLiteral("rbFile"));
    QTest::mouseClick(rbFile, Qt::LeftButton, {}, QPoint(8, rbFile->height() / 2));
    auto* cbFormat = setup->findChild<QComboBox*>(QStringLiteral("cbFormat"));
    cbFormat->setFocus();
    QTest::keyClick(cbFormat, Qt::Key_Home);
    if (format == ReportFileFormat::Html)
        QTest::keyClick(cbFormat, Qt::Key_Down);
    auto* name = setup->findChild<QLineEdit*>(QStringLiteral("edFileName"));
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, file);
    QTest::mouseClick(setup->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    if (setup->isVisible())
        wmtest::fail(QStringLiteral("the report setup stayed open for ") + file);
    return setup->result();
}

// Answers every setup dialog with `file` for the lifetime of the object.
struct ReportFileAnswer {
    explicit ReportFileAnswer(const QString& file, ReportFileFormat format = ReportFileFormat::Pdf)
        : previous(ReportSystem::setDialogRunner(
              [file, format](QDialog& d) { return answerReportSetupWithFile(d, file, format); }))
    {
    }
    ~ReportFileAnswer() { ReportSystem::setDialogRunner(std::move(previous)); }
    ReportFileAnswer(const ReportFileAnswer&) = delete;
    ReportFileAnswer& operator=(const ReportFileAnswer&) = delete;
    ReportSystem::DialogRunner previous;
};
