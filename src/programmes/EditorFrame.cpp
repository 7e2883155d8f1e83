/*
 * Builds the two standard pieces of a small editor and ties each button to the dialog's own steps,
 * so the dialog decides what leaving and saving do.
 */
#include "EditorFrame.h"

#include "LabelControls.h"
#include "Leaving.h"

#include <QBoxLayout>
#include <QPushButton>

CaptionPanel* addEditorPanel(EditingDialog& dialog, QBoxLayout& layout, const QString& caption, QPushButton*& close)
{
    auto* panel = new CaptionPanel(QStringLiteral("Panel1"), &dialog);
    panel->setCaption(caption);
    close = new QPushButton(QStringLiteral("Close"), panel);
    close->setObjectName(QStringLiteral("btnClose"));
    // Not auto-default, so the focused Close never becomes the dialog's default button and Enter
    // in a field does not leave.
    close->setAutoDefault(false);
    panel->setRightButton(close);
    layout.addWidget(panel);
    QObject::connect(close, &QPushButton::clicked, &dialog, &EditingDialog::leave);
    return panel;
}

QPushButton* addSaveButton(EditingDialog& dialog, QBoxLayout& layout)
{
    auto* b = new QPushButton(QStringLiteral("Save Changes"), &dialog);
    b->setObjectName(QStringLiteral("btnSaveChanges"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(b);
    row->addStretch();
    layout.addLayout(row);
    QObject::connect(b, &QPushButton::clicked, &dialog, &EditingDialog::saveAndStay);
    return b;
}
