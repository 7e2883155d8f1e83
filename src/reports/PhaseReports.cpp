/*
 * Describes the five phase tabs and builds, for one tab and option, the SQL text and bound
 * parameters that list the matching properties. phaseTabs is the one table the screen reads for
 * captions, options and titles. phaseStatement looks up the option's range name in that same
 * table, so an option's text, its date range and its report title always share an index.
 */
#include "PhaseReports.h"

#include "NamedDateRanges.h"

const QList<PhaseTab>& phaseTabs()
{
    // Four tabs share this list of range names. The renewal tab has its own list, which also looks
    // forward.
    static const QStringList recent = {"This Month", "Last Month", "Past 12 Months", "All With", kAllWithout};
    // Built once, on the first call. Each tab's options, ranges and titles have five entries each,
    // matched by position.
    static const QList<PhaseTab> tabs = {
        {QStringLiteral("Phase 1 Training  "), QStringLiteral("SP_FP_MGR_P1_DT"),
         {"Phase 1 Trainings This Month", "Phase 1 Trainings Last Month", "Phase 1 Trainings Past  12 Months",
          "All Properties with Phase 1 Training", "All Properties without Phase 1 Training"},
         recent,
         {"Phase 1 Trainings This Month", "Phase 1 Trainings Last Month", "Phase 1 Trainings Past 12 Months",
          "All Properties with Phase 1 Training", "All Properties without Phase 1 Training"}},
        {QStringLiteral("Phase 2 Started   "), QStringLiteral("SP_FP_INSP_START_DATE"),
         {"Phase 2s Started This Month", "Phase 2s Started Last Month", "Phase 2s Started Past 12 Months",
          "All Properties with a Phase 2 Started ", "All Properties without a Phase 2 Started"},
         recent,
         {"Phase 2 Started This Month", "Phase 2 Started Last Month", "Phase 2 Started Past 12 Months",
          "All Properties with Phase 2s Started", "All Properties without Phase 2s Started"}},
        {QStringLiteral("Phase 2 Finished  "), QStringLiteral("SP_FP_INSP_FINISH_DATE"),
         {"Phase 2s Finished This Month", "Phase 2s Finished Last Month", "Phase 2s Finished Past 12 Months",
          "All Properties with a Phase 2 Finished ", "All Properties without a Phase 2 Finished"},
         recent,
         {"Phase 2 Finished This Month", "Phase 2 Finished Last Month", "Phase 2 Finished Past 12 Months",
          "All Properties with Phase 2s Finished", "All Properties without Phase 2s Finished"}},
        {QStringLiteral("Phase 3 Meeting  "), QStringLiteral("SP_FP_INSP_MEETING_DATE"),
         {"Phase 3 Meetings This Month", "Phase 3 Meetings Last Month", "Phase 3 Meetings Past 12 Months",
          "All Properties with a Phase 3 Meeting", "All Properties without a Phase 3 Meeting"},
         recent,
         {"Phase 3 Meetings This Month", "Phase 3 Meetings Last Month", "Phase 3 Meetings Past 12 Months",
          "All Properties with Phase 3 Meetings", "All Properties without Phase 3 Meetings"}},
        {QStringLiteral("Annual Renewals"), QStringLiteral("SP_FP_INSP_RENEWAL_DATE"),
         {"Renewals Scheduled This Month", "Renewals Scheduled Past Months",
          "Renewals Scheduled This Month and Past Months", "Renewals Scheduled Next Month",
          "All Properties without an Annual Renewal Scheduled"},
         {"This Month", "Past Months", "This Month And Past Months", "Next Month", kAllWithout},
         {"Annual Renewals Scheduled This Month", "Annual Renewals Scheduled Past Months",
          "Annual Renewals Scheduled This Month and Past Months", "Annual Renewals Scheduled Next Month",
          "All Properties without an Annual Renewal Scheduled"}},
    };
    return tabs;
}

PhaseStatement phaseStatement(int tab, int option, std::optional<int> areaKey, std::optional<int> beatKey,
                              const QDate& today)
{
    const PhaseTab& t = phaseTabs().at(tab);
    const QString column = t.column;
    // Every range name in the table other than kAllWithout is one that namedDateRange knows, so
    // for an option in range, r below always holds a value.
    const QString range = t.ranges.at(option);
    PhaseStatement s;
    s.lines << QStringLiteral("SELECT * FROM SP_BY_START_DATE_ASC_3");
    if (range == kAllWithout) {
        // The column name goes into the SQL text itself and comes only from phaseTabs; the dates
        // and keys are bound instead.
        s.lines << QStringLiteral("WHERE  %1  IS NULL ").arg(column);
    } else {
        const std::optional<NamedDateRange> r = namedDateRange(range, today);
        // Both ends are inclusive. %1 appears twice, and arg fills both with the column, so for
        // tab 0 this reads "WHERE  SP_FP_MGR_P1_DT  >= :DATE_FROM AND  SP_FP_MGR_P1_DT  <=
        // :DATE_TO".
        s.lines << QStringLiteral("WHERE  %1  >= :DATE_FROM AND  %1  <= :DATE_TO ").arg(column);
        s.params.insert(QStringLiteral("DATE_FROM"), r->start);
        s.params.insert(QStringLiteral("DATE_TO"), r->end);
    }
    // The area and beat lines are always added, empty when no key is given, so the statement
    // always has five lines in the same positions.
    s.lines << (areaKey ? QStringLiteral("  AND SP_FP_AREA_ID = :AREA_ID") : QString());
    s.lines << (beatKey ? QStringLiteral("  AND SP_FP_BEAT_ID = :BEAT_ID") : QString());
    if (areaKey)
        s.params.insert(QStringLiteral("AREA_ID"), *areaKey);
    if (beatKey)
        s.params.insert(QStringLiteral("BEAT_ID"), *beatKey);
    s.lines << QStringLiteral("  ORDER BY SP_FP_PROPERTY_NAME");
    return s;
}
