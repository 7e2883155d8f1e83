#pragma once
// Report shells: the events a report handles while the engine produces its pages.
//
// ReportShell order: reportBefore; page 1 starts; reportHeader (once); pageHeader;
// then rowPrint and rowAfter in turn for as long as both leave `valid` true
// (rowPrint runs at least once, also for an empty dataset); pageFooter of the last
// page; reportAfter. ReportPage::newPage() in between fires pageFooter, then starts
// the page and fires pageHeader.
//
// LabelShell lays a grid of labels on each page and calls labelPrint once per
// label, with the page's origin and margins set to the label's top-left corner,
// until the handler leaves `valid` false; a full sheet starts a new page. Its
// pages have the size of the stock's sheet.
#include "ReportPage.h"

#include <QMap>
#include <QString>
#include <functional>

class ReportShell {
public:
    using Event = std::function<void(ReportPage&)>;
    using RowEvent = std::function<void(ReportPage&, bool& valid)>;

    virtual ~ReportShell() = default;

    Event onReportBefore;
    Event onReportHeader;
    Event onPageHeader;
    RowEvent onRowPrint;
    RowEvent onRowAfter;
    Event onPageFooter;
    Event onReportAfter;

    // Produces the pages on `page` (page 1 already started).
    virtual void execute(ReportPage& page);
    // The size of the pages this shell produces, in inches.
    virtual QSizeF pageSize(bool landscape) const { return letterSize(landscape); }

protected:
    void wirePageEvents(ReportPage& page);
};

struct LabelGeometry {
    QString stock = QStringLiteral("Avery 5160");
    double labelWidth = 2.625;
    double labelHeight = 1.0;
    double leftMargin = 0.188;  // sheet edge to the first column
    double topMargin = 0.5;     // sheet edge to the first row
    double hPitch = 2.75;       // left edge to left edge
    double vPitch = 1.0;        // top edge to top edge
    QSizeF pageSize{8.5, 11.0}; // the sheet as printed (wider than high: landscape)
    // The labels the sheet holds across and down; 0 = as many as fit. A sheet
    // whose last row ends on the paper's edge must not get a row more.
    int sheetAcross = 0;
    int sheetDown = 0;

    int numAcross(QSizeF page) const;
    int numDown(QSizeF page) const;
    int numAcross() const { return numAcross(pageSize); }
    int numDown() const { return numDown(pageSize); }

    // The preset of a stock: a registered one ("Avery 5160" is built in), else the
    // label-sheet templates (LabelTemplates), else the table of published sheets
    // (LabelStockTable). False (and `out` unchanged) when none knows the stock.
    static bool preset(const QString& stock, LabelGeometry& out);
    // A registered preset only.
    static bool registeredPreset(const QString& stock, LabelGeometry& out);
    // Adds or replaces a preset (the label screens register their stock list).
    static void registerPreset(const LabelGeometry& geometry);
    static QStringList presetNames();
};

class LabelShell : public ReportShell {
public:
    LabelGeometry geometry;
    RowEvent onLabelPrint;

    // Applies a stock's preset; false for an unknown stock.
    bool setStock(const QString& stock);
    int numAcross() const { return geometry.numAcross(); }
    int numDown() const { return geometry.numDown(); }

    void execute(ReportPage& page) override;
    QSizeF pageSize(bool) const override { return geometry.pageSize; }
};
