#pragma once
// What every label screen has: a top panel with the screen's title and its
// Close button, the stock list with the across and down counts of the layout,
// the label font with its example, and the printing of a label's lines.
#include "ReportFonts.h"
#include "ReportShell.h"

#include <QFrame>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Dataset;
class QComboBox;
class QFontDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// A top panel whose caption is centred and whose button keeps 100 pixels
// from the right edge (its left edge there), whatever the width; or, with a
// right gap set, its right edge that many pixels from the panel's.
class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    CaptionPanel(const QString& name, QWidget* parent);
    void setCaption(const QString& text);
    QString caption() const;
    // The button placed at the panel's width - 100.
    void setRightButton(QPushButton* button);
    void setRightGap(int pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButton();
    QLabel* caption_;
    QPushButton* button_ = nullptr;
    int rightGap_ = -1;
};

class LabelStockControls : public QObject {
    Q_OBJECT
public:
    // Creates the controls as children of `parent`; `layout()` arranges them.
    explicit LabelStockControls(QWidget* parent);

    QLabel* lblLabelStyle = nullptr;
    QComboBox* cbxLabelStyle = nullptr;
    QLineEdit* edLabelsAcross = nullptr;
    QLineEdit* edLabelsDown = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QLabel* Label3 = nullptr;
    QFontDialog* FontDialog1 = nullptr;

    // Stock list, counts, font button and example, in a grid.
    QGridLayout* layout() const { return grid_; }

    // The layout that choosing a stock sets (the screen's current one).
    std::function<LabelShell*()> currentLayout;

    // Fills the stock list and selects the current layout's stock without
    // applying anything; shows the layout's counts.
    void prepare();
    // The counts of `shell` into the two read-only boxes.
    void showCounts(const LabelShell& shell);
    // A stock chosen: its preset into the current layout, or, when the stock has
    // no known sheet layout, the error box and the layout's own stock selected again.
    void cbxLabelStyleChange();
    // The font dialog on the example's font; OK gives the example the new font.
    void BitBtn4Click();

    // The example's font as the report engine's font.
    ReportFont labelFont() const;

private:
    QGridLayout* grid_ = nullptr;
};

// The text of the error box for a stock without a sheet layout.
QString noSheetLayoutText(const QString& stock, const QString& currentStock);

// Prints one label's lines at the label's left edge, each after `spaces` blanks
// and followed by a line advance, after `linesDown` empty lines.
void printLabelLines(ReportPage& page, const QStringList& lines, int spaces = 0, int linesDown = 0);
// "<city>, <state> <zip>".
QString cityLine(const QString& city, const QString& state, const QString& zip);
// The three lines of a property label from the property procedures' columns.
QStringList propertyLabelLines(const Dataset& rows);
