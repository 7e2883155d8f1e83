// The violation letters: the data workbook beside the program (the rows a
// letter merge reads) and the merge of the chosen letter with the same rows.
#include "TViolationsFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "ExcelExport.h"
#include "LetterMerge.h"
#include "Program.h"
#include "UiService.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>

namespace {

// One row per address of the property (none without an address).
const char* const kLetterSql = R"(SELECT P.PROPERTY_NAME, A.PROP_ADDRESS1, A.PROP_ADDRESS2, A.PROP_CITY, A.PROP_STATE,
  A.PROP_ZIPCODE, V.APT_NUM, V.CASE_NUM, COALESCE(T.DESCRIPTION, '') AS COMPLAINT, V.VIOLATION_DATE,
  MGR.FIRST_NAME AS MGR_FIRST_NAME, MGR.LAST_OR_COMPANY_NAME AS MGR_LAST_NAME, MGR.ENTITY_ADDR1 AS MGR_ADDR1,
  MGR.ENTITY_ADDR2 AS MGR_ADDR2, MGR.ENTITY_CITY AS MGR_CITY, MGR.ENTITY_STATE AS MGR_STATE,
  MGR.ENTITY_ZIPCODE AS MGR_ZIPCODE,
  OWN.FIRST_NAME AS OWN_FIRST_NAME, OWN.LAST_OR_COMPANY_NAME AS OWN_LAST_NAME, OWN.ENTITY_ADDR1 AS OWN_ADDR1,
  OWN.ENTITY_ADDR2 AS OWN_ADDR2, OWN.ENTITY_CITY AS OWN_CITY, OWN.ENTITY_STATE AS OWN_STATE,
  OWN.ENTITY_ZIPCODE AS OWN_ZIPCODE,
  MCO.FIRST_NAME AS MCO_FIRST_NAME, MCO.LAST_OR_COMPANY_NAME AS MCO_LAST_NAME, MCO.ENTITY_ADDR1 AS MCO_ADDR1,
  MCO.ENTITY_ADDR2 AS MCO_ADDR2, MCO.ENTITY_CITY AS MCO_CITY, MCO.ENTITY_STATE AS MCO_STATE,
  MCO.ENTITY_ZIPCODE AS MCO_ZIPCODE
FROM VIOLATIONS V
JOIN PROPERTY P ON P.PROPERTY_ID = V.PROPERTY_ID
JOIN PROP_ADDRESS A ON A.PROPERTY_ID = P.PROPERTY_ID
LEFT JOIN VIOLATION_TYPES T ON T.VIOLATION_TYPE_ID = V.VIOLATION_TYPE
LEFT JOIN ENTITY MGR ON MGR.ENTITY_ID = P.PRIMARY_MANAGER_ID
LEFT JOIN ENTITY OWN ON OWN.ENTITY_ID = P.PRIMARY_OWNER_ID
LEFT JOIN ENTITY MCO ON MCO.ENTITY_ID = P.PRIMARY_MGMT_CO_ID
WHERE V.VIOLATION_ID = :VID
ORDER BY A.PROP_ADDRESS_ID)";


// A value as the letter shows it: dates without a midnight time.
QString letterText(const QVariant& v)
{
    // A datetime at exactly midnight keeps only its date, so a date stored as a timestamp prints
    // as M/d/yyyy. One at 14:05 gets " 2:05 PM" after the date.
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("M/d/yyyy"))
                                        : dt.toString(QStringLiteral("M/d/yyyy h:mm AP"));
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("M/d/yyyy"));
    // Every other type, text and numbers alike, uses QVariant's own conversion.
    return v.toString();
}

} // namespace

// The file name is appended directly to programFolder(), with no separator added here.
QString TViolationsFrm::mergeDataPath() { return programFolder() + QStringLiteral("ViolationDataDoc.xlsx"); }

// Builds "first middle last" for each violator of the current violation, leaving out an empty
// middle name, and joins the names with ", ". Two violators, one with a middle name, give "F M L,
// F L". With residentsOnly, only rows with VIOLATOR_LIVINGTHERENOW = 1 count, and no rows give an
// empty string.
QString TViolationsFrm::GetViolatorNames(bool residentsOnly) const
{
    Dataset q(DM1->dbMain);
    q.setSqlText(QStringLiteral("SELECT * FROM VIOLATORS WHERE VIOLATION_ID = :VID") +
                 (residentsOnly ? QStringLiteral(" AND VIOLATOR_LIVINGTHERENOW = 1") : QString()));
    q.setParam(QStringLiteral("VID"), qViolation->asInt(QStringLiteral("VIOLATION_ID")));
    q.open();
    QStringList names;
    for (int r = 0, n = q.recordCount(); r < n; ++r) {
        QString name = q.rowValue(r, QStringLiteral("VIOLATOR_FIRST_NAME")).toString();
        const QString middle = q.rowValue(r, QStringLiteral("VIOLATOR_MIDDLE_NAME")).toString();
        if (!middle.isEmpty())
            name += QLatin1Char(' ') + middle;
        name += QLatin1Char(' ') + q.rowValue(r, QStringLiteral("VIOLATOR_LAST_NAME")).toString();
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

// Both name lists are built once and appended to every row, so each address row carries the same
// VIOLATORS and RESIDENTS values after the query's own columns.
MergeTable TViolationsFrm::WriteMergeData(const QString& path, MergeLetter* letter)
{
    const QString violators = GetViolatorNames(false);
    const QString residents = GetViolatorNames(true);
    Dataset q(DM1->dbMain);
    q.setSqlText(QLatin1String(kLetterSql));
    q.setParam(QStringLiteral("VID"), qViolation->asInt(QStringLiteral("VIOLATION_ID")));
    q.open();
    MergeTable table;
    table.columns = q.columnNames();
    table.columns << QStringLiteral("VIOLATORS") << QStringLiteral("RESIDENTS");
    for (int r = 0, n = q.recordCount(); r < n; ++r) {
        QStringList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << letterText(q.rowValue(r, c));
        row << violators << residents;
        table.rows << row;
    }
    // The row count reaches the letter before the workbook is written. A property with three
    // addresses passes 3, and an exception from checkRecords leaves the file at path untouched.
    if (letter)
        letter->checkRecords(table.rows.size());
    // The query, still open after the loop, is handed over with the two name lists. The returned
    // table holds the same rows as text.
    ExportViolationMergeData(q, path, violators, residents);
    return table;
}

void TViolationsFrm::SpeedButton4Click()
{
    const QString letter = ui().chooseOpenFile(QStringLiteral("Choose the Letter to Print"), {},
                                               QStringLiteral("Word documents (*.docx *.doc);;All files (*)"));
    // An empty name means the file dialog was cancelled.
    if (letter.isEmpty())
        return;
    const UiWait busy{QString()};
    // The letters show what the screen shows: a pending change is saved first.
    if (qViolation->isEditing())
        qViolation->post();
    // The letter is read and checked first: a refused one leaves the workbook as it was.
    MergeLetter merge(letter);
    // The workbook at mergeDataPath() is rewritten here even when the query returns no rows,
    // because the empty check comes only afterwards.
    const MergeTable rows = WriteMergeData(mergeDataPath(), &merge);
    if (rows.rows.isEmpty()) {
        ui().message(QStringLiteral("This property has no address: no letters were produced."));
        return;
    }
    // mergeToTemp receives the same rows the workbook got, and returns the path of the merged
    // document that is then opened.
    const QString merged = merge.mergeToTemp(rows);
    // A failed open is reported with the merged file's path, so the letters can still be found
    // there.
    if (!ui().openUrl(QUrl::fromLocalFile(merged)))
        ui().errorBox(QStringLiteral("The letters were written to \"%1\" but could not be opened.").arg(merged));
}
