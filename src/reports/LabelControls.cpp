/*
 * Builds the widgets that every label screen shares, and the helpers that print label text.
 * CaptionPanel works out its caption and button geometry again after each resize or setting
 * change, so the placement follows the current width. LabelStockControls creates its widgets as
 * children of the screen and arranges them in a grid that the screen installs. It reaches the
 * screen's current LabelShell only through the currentLayout callback, which may be unset. prepare
 * must run before the stock list shows anything. The free functions turn dataset values into label
 * lines and print them on a ReportPage.
 */
#include "LabelControls.h"

#include "Dataset.h"
#include "Guard.h"
#include "LabelStockList.h"
#include "ModalRunner.h"
#include "ReportPage.h"
#include "UiService.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// ============================ CaptionPanel ============================

CaptionPanel::CaptionPanel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(41);
    caption_ = new QLabel(this);
    caption_->setObjectName(name + QStringLiteral("Caption"));
    caption_->setAlignment(Qt::AlignCenter);
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
}

void CaptionPanel::setCaption(const QString& text) { caption_->setText(text); }

QString CaptionPanel::caption() const { return caption_->text(); }

// The button becomes the panel's child, so Qt deletes it with the panel. Placing it at once puts
// it right before the first resize happens.
void CaptionPanel::setRightButton(QPushButton* button)
{
    button_ = button;
    button_->setParent(this);
    placeButton();
}

void CaptionPanel::setRightGap(int pixels)
{
    rightGap_ = pixels;
    placeButton();
}

void CaptionPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeButton();
}

void CaptionPanel::placeButton()
{
    // The caption stays clear of the button.
    if (button_)
        button_->resize(qMax(button_->sizeHint().width(), 80), button_->sizeHint().height());
    // Worked example at width 600 with no gap: the button's left edge is at 500 and right is 108,
    // so the caption spans 108 to 492. With a gap of 10 and an 80-pixel button, left is 510 and
    // the caption spans 98 to 502. Without a button the caption fills all but 8 pixels on each
    // side.
    const int left = !button_ ? width() : rightGap_ < 0 ? width() - 100 : width() - rightGap_ - button_->width();
    const int right = width() - left + 8;
    caption_->setGeometry(right, 0, qMax(0, width() - 2 * right), height());
    if (button_)
        button_->move(left, (height() - button_->height()) / 2);
}

// ============================ LabelStockControls ============================

namespace {
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

QLineEdit* countBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(40);
    e->setAlignment(Qt::AlignCenter);
    e->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
    return e;
}
}  // namespace

LabelStockControls::LabelStockControls(QWidget* parent) : QObject(parent)
{
    lblLabelStyle = plainLabel(QStringLiteral("Label Brand / Style"), parent);
    cbxLabelStyle = new QComboBox(parent);
    cbxLabelStyle->setObjectName(QStringLiteral("cbxLabelStyle"));
    cbxLabelStyle->setEditable(false);
    cbxLabelStyle->setMaxVisibleItems(20);
    cbxLabelStyle->setMinimumWidth(200);
    lblLabelStyle->setBuddy(cbxLabelStyle);

    edLabelsAcross = countBox(QStringLiteral("edLabelsAcross"), parent);
    edLabelsDown = countBox(QStringLiteral("edLabelsDown"), parent);

    BitBtn4 = new QPushButton(QStringLiteral("Select Label Font and Size"), parent);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    Label3 = new QLabel(QStringLiteral("This is your Label Font Example"), parent);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont start(QStringLiteral("MS Sans Serif"));
    start.setPointSize(8);
    Label3->setFont(start);
    FontDialog1 = new QFontDialog(parent);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(6);  // not the spacing of the layout it is put in
    grid_->addWidget(lblLabelStyle, 0, 0, 1, 5);
    grid_->addWidget(cbxLabelStyle, 1, 0, 1, 5);
    grid_->addWidget(plainLabel(QStringLiteral("Labels"), parent), 2, 0);
    grid_->addWidget(plainLabel(QStringLiteral("Across"), parent), 2, 1);
    grid_->addWidget(edLabelsAcross, 2, 2);
    grid_->addWidget(plainLabel(QStringLiteral("Down"), parent), 2, 3);
    grid_->addWidget(edLabelsDown, 2, 4);
    grid_->addWidget(BitBtn4, 3, 0, 1, 5);
    grid_->addWidget(Label3, 4, 0, 1, 5);
    // Column 5 is empty and takes all the extra width, so the five used columns keep their natural
    // widths at the left.
    grid_->setColumnStretch(5, 1);

    // activated is emitted only when the user chooses an item, so filling the list or reselecting
    // an item in code never applies a stock. The handler runs through runGuarded.
    connect(cbxLabelStyle, &QComboBox::activated, this, [this] { runGuarded([this] { cbxLabelStyleChange(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

void LabelStockControls::prepare()
{
    QSignalBlocker block(cbxLabelStyle);
    FillLabelStockList(cbxLabelStyle);
    if (LabelShell* shell = currentLayout ? currentLayout() : nullptr) {
        // A stock that is not in the list gives index -1, which leaves no item selected.
        cbxLabelStyle->setCurrentIndex(cbxLabelStyle->findText(shell->geometry.stock));
        showCounts(*shell);
    }
}

void LabelStockControls::showCounts(const LabelShell& shell)
{
    edLabelsAcross->setText(QString::number(shell.numAcross()));
    edLabelsDown->setText(QString::number(shell.numDown()));
}

void LabelStockControls::cbxLabelStyleChange()
{
    LabelShell* shell = currentLayout ? currentLayout() : nullptr;
    if (!shell)
        return;
    const QString stock = cbxLabelStyle->currentText();
    if (!shell->setStock(stock)) {
        // Never print on a guessed sheet: the layout stays, and so does what the list shows.
        {
            // Putting the layout's own stock back under a blocker keeps the restore from emitting
            // index-change signals.
            QSignalBlocker block(cbxLabelStyle);
            cbxLabelStyle->setCurrentIndex(cbxLabelStyle->findText(shell->geometry.stock));
        }
        ui().errorBox(noSheetLayoutText(stock, shell->geometry.stock));
    }
    // The counts are shown on both paths, so the boxes always match the stock the layout actually
    // has.
    showCounts(*shell);
}

void LabelStockControls::BitBtn4Click()
{
    // Seeding the dialog with the example's font means that Cancel, or OK with no change, keeps
    // the current font.
    FontDialog1->setCurrentFont(Label3->font());
    if (execModal(*FontDialog1) == QDialog::Accepted)
        Label3->setFont(FontDialog1->currentFont());
}

ReportFont LabelStockControls::labelFont() const
{
    const QFont f = Label3->font();
    ReportFont r;
    r.name = f.family();
    // A font set in pixels has no point size (pointSizeF is -1), so its size is converted at 96
    // pixels per inch: 16 px gives 12 pt.
    r.size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    r.bold = f.bold();
    r.italic = f.italic();
    r.underline = f.underline();
    r.strikeOut = f.strikeOut();
    return r;
}

// ============================ label lines ============================

QString noSheetLayoutText(const QString& stock, const QString& currentStock)
{
    return QStringLiteral("No sheet layout is known for \"%1\"; the labels keep the layout of \"%2\".")
        .arg(stock, currentStock);
}

void printLabelLines(ReportPage& page, const QStringList& lines, int spaces, int linesDown)
{
    // A negative space count gives no padding. With spaces 2 and the lines "A" and "B", the page
    // gets "  A" and then "  B", each on its own line.
    const QString pad(qMax(0, spaces), QLatin1Char(' '));
    for (int i = 0; i < linesDown; ++i)
        page.newLine();
    for (const QString& line : lines) {
        page.printLeft(pad + line, 0);
        page.newLine();
    }
}

QString cityLine(const QString& city, const QString& state, const QString& zip)
{
    // No part is checked. "Springfield", "IL" and "62701" give "Springfield, IL 62701", and empty
    // parts still leave the comma and the spaces.
    return city + QStringLiteral(", ") + state + QLatin1Char(' ') + zip;
}

QStringList propertyLabelLines(const Dataset& rows)
{
    return {rows.asString(QStringLiteral("SP_FP_PROPERTY_NAME")), rows.asString(QStringLiteral("SP_FP_ADDRESS")),
            cityLine(rows.asString(QStringLiteral("SP_FP_CITY")), rows.asString(QStringLiteral("SP_FP_STATE")),
                     rows.asString(QStringLiteral("SP_FP_ZIP")))};
}
