#pragma once
// The twin summaries of properties, by property type and by beat: how many
// properties and units each type (or beat) has under the chosen area, beat, type
// and status, with grand totals, a printed summary and a workbook. One class
// configured per twin; they differ in the grouping, the area restriction and beat
// reload (by type only), "Show ALL Properties" (by type only) and the print's
// leading blank.
#include "TListScreen.h"

class TPropertySummaryFrm : public TListScreen {
    Q_OBJECT
public:
    enum Kind { ByType, ByBeat };
    explicit TPropertySummaryFrm(Kind kind);
    ~TPropertySummaryFrm() override;

    // The menu commands: the open summary's list read again and shown normally,
    // or a new one.
    static TPropertySummaryFrm* ShowByType();
    static TPropertySummaryFrm* ShowByBeat();

    static ListScreenConfig makeConfig(Kind kind);
    Kind kind() const { return kind_; }

    bool showAll() override;
    QStringList exportCriteria() const override;

protected:
    QString listStatement() const override;
    QString groupRows(const QString& rows) const override;
    void printPageHeader(ReportPage& page) override;

private:
    Kind kind_;
    QList<QPair<QString, QString>> criteria() const;
};

// The open summaries; null while closed.
extern TPropertySummaryFrm* NewListOfAllPropertiesFrmByType;
extern TPropertySummaryFrm* NewListOfAllPropertiesFrmByBeat;
