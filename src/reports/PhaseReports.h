#pragma once
// The lists of properties by programme phase: five tabs, each over one date
// column of SP_BY_START_DATE_ASC_3, with five options that each name a date
// range (or "All Without": no date at all) and a report title.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct PhaseTab {
    QString caption;      // the tab's text
    QString column;       // the date column the options look at
    QStringList options;  // the radio items, in order
    QStringList ranges;   // the named date range of each option
    QStringList titles;   // the report title of each option
};

// The five tabs in order. The date column is only ever one of these.
const QList<PhaseTab>& phaseTabs();

// "All Without": the rows whose date is empty.
inline const QString kAllWithout = QStringLiteral("All Without");

// The statement of one option: its lines, with the dates and keys bound
// (":DATE_FROM", ":DATE_TO", ":AREA_ID", ":BEAT_ID"). No area or beat key
// (all areas, all beats) leaves that line empty. `tab` and `option` must be in range.
struct PhaseStatement {
    QStringList lines;
    QVariantMap params;
    QString sql() const { return lines.join(QLatin1Char('\n')); }
};
PhaseStatement phaseStatement(int tab, int option, std::optional<int> areaKey, std::optional<int> beatKey,
                              const QDate& today);
