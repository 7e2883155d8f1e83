/*
 * Reads an import file and writes its records as properties, addresses and phones inside one
 * transaction. readFile checks the bytes and settles the encoding before any record is parsed. The
 * importer is then driven as begin, add for each record, commit. begin prepares every statement
 * once and loads the column lengths that add checks against, so add needs a begin that returned a
 * non-zero area. The destructor rolls back what was not committed, so an exception during the run
 * leaves none of its rows.
 */
#include "PropertyImport.h"

#include "Errors.h"
#include "OutsideFiles.h"
#include "lcParser.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

namespace propertyimport {

namespace {

AppError notText(const QString& path, const QString& why)
{
    return AppError(
        QStringLiteral("The file \"%1\" is not a text file the import can read (%2); nothing was imported")
            .arg(QDir::toNativeSeparators(path), why));
}

} // namespace

ImportFile readFile(const QString& path, qint64 maxBytes)
{
    ImportFile f;
    // The size in the message is in whole megabytes: the default limit of 268435456 bytes reads
    // "256 MB".
    f.bytes = outsidefiles::readRegular(path, maxBytes,
                                        QStringLiteral("The file \"%1\" is too large to import (%2 MB at most)")
                                            .arg(QDir::toNativeSeparators(path))
                                            .arg(maxBytes / (1024 * 1024)));
    // A single zero byte anywhere refuses the whole file as not text.
    if (f.bytes.contains('\0'))
        throw notText(path, QStringLiteral("it holds zero bytes"));
    // A byte order mark declares UTF-8: a byte that is not is an error in the
    // file, not a sign of another code page.
    if (f.bytes.startsWith("\xEF\xBB\xBF")) {
        if (const int line = TlcReadStreamLine::firstLineNotUtf8(f.bytes))
            throw notText(path, QStringLiteral("it is marked as UTF-8, but line %1 is not UTF-8").arg(line));
        f.utf8 = true;
        return f;
    }
    // Without a mark, decodeAsUtf8 decides from the bytes; false leaves the file to be read as
    // Windows-1252.
    f.utf8 = TlcReadStreamLine::decodeAsUtf8(f.bytes);
    return f;
}

int units(const QString& field)
{
    const QString t = field.trimmed();
    // One leading sign is allowed and skipped; a field of only "+" or "-", or an empty one, gives
    // 0.
    qsizetype i = (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (i >= t.size())
        return 0;
    for (; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return 0;
    // Digits alone can still overflow int: "99999999999" fails toInt and gives 0, while "-12"
    // gives -12.
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace propertyimport

namespace {

QString serverMessage(const QSqlError& e)
{
    const QString server = e.databaseText().trimmed();
    return server.isEmpty() ? e.text().trimmed() : server;
}

} // namespace

PropertyImporter::PropertyImporter(QSqlDatabase& db) : db_(db) {}

// Rolls back an uncommitted run, so an importer destroyed by an exception leaves none of its rows.
PropertyImporter::~PropertyImporter() { rollback(); }

void PropertyImporter::prepare(QSqlQuery& q, const QString& sql)
{
    q = QSqlQuery(db_);
    if (!q.prepare(sql))
        throw DbError(serverMessage(q.lastError()), q.lastError().nativeErrorCode().toInt());
}

void PropertyImporter::exec(QSqlQuery& q)
{
    if (!q.exec())
        throw DbError(serverMessage(q.lastError()), q.lastError().nativeErrorCode().toInt());
}

int PropertyImporter::nextKey(QSqlQuery& q)
{
    exec(q);
    // An empty result gives 0, which begin reads as no area; finish frees the result so the
    // prepared query can run again.
    const int key = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return key;
}

int PropertyImporter::begin()
{
    if (!db_.transaction())
        throw DbError(serverMessage(db_.lastError()));
    // Set before anything below can throw, so the destructor rolls back even when preparing fails.
    open_ = true;
    QSqlQuery qGetArea(db_);
    prepare(qGetArea, QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'"));
    area_ = nextKey(qGetArea);
    // Nothing more is prepared without the 'ALL' area, so add must not be called; the transaction
    // stays open until commit, rollback or the destructor.
    if (area_ == 0)
        return 0;
    readLengths();
    prepare(qPropId, QStringLiteral("SELECT GEN_ID(GEN_PROPERTY_ID, 1) FROM RDB$DATABASE"));
    prepare(qAddrId, QStringLiteral("SELECT GEN_ID(GEN_PROP_ADDRESS_ID, 1) FROM RDB$DATABASE"));
    prepare(qPhoneId, QStringLiteral("SELECT GEN_ID(GEN_PHONE_ID,1) FROM RDB$DATABASE"));
    prepare(qProperty, QStringLiteral("INSERT INTO PROPERTY(PROPERTY_ID, PROPERTY_NAME,  NUM_UNITS, AREA_ID)"
                                      "VALUES(:PID, :PN, :UNITS, :AREA)"));
    prepare(qAddress, QStringLiteral("INSERT INTO PROP_ADDRESS(PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, "
                                     "PROP_CITY, PROP_STATE,PROP_ZIPCODE, PRIMARY_PHONE_ID)"
                                     "VALUES(:ADID, :PID, :ADDRESS1, :CITY, :STATE, :ZIP, :PHONE)"));
    prepare(qPhone, QStringLiteral("INSERT INTO GEN_PHONES(PHONE_ID, SOURCE_TABLE, SOURCE_KEY,"
                                   "ENTERED_DATE, PHONE_TYPE, PHONE_NUMBER)"
                                   "VALUES(:PHID, :ST, :SK, 'NOW', :PHONE_TYPE, :PHONE_NUMBER)"));
    return area_;
}

namespace {

// The text fields the import stores: field index, caption, table and column.
struct TextField {
    int index;
    const char* caption;
    const char* table;
    const char* column;
};
// Indexes are 0-based record positions; field 5 is the units number, read by units(), and fields 6
// and 7 are not stored.
const TextField kTextFields[] = {
    {0, "property name", "PROPERTY", "PROPERTY_NAME"},  {1, "street address", "PROP_ADDRESS", "PROP_ADDRESS1"},
    {2, "city", "PROP_ADDRESS", "PROP_CITY"},           {3, "state or province", "PROP_ADDRESS", "PROP_STATE"},
    {4, "zip or postal code", "PROP_ADDRESS", "PROP_ZIPCODE"}, {8, "phone type", "GEN_PHONES", "PHONE_TYPE"},
    {9, "phone number", "GEN_PHONES", "PHONE_NUMBER"},
};

QString columnKey(const char* table, const char* column)
{
    return QLatin1String(table) + QLatin1Char('.') + QLatin1String(column);
}

} // namespace

void PropertyImporter::readLengths()
{
    // Fills lengths_ keyed as TABLE.COLUMN; a column absent from the hash is not checked by add.
    QSqlQuery q(db_);
    prepare(q, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), "
                              "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                              "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                              "WHERE RF.RDB$RELATION_NAME IN ('PROPERTY', 'PROP_ADDRESS', 'GEN_PHONES') "
                              "AND F.RDB$FIELD_TYPE IN (14, 37)"));
    exec(q);
    while (q.next())
        lengths_.insert(q.value(0).toString() + QLatin1Char('.') + q.value(1).toString(), q.value(2).toInt());
    q.finish();
}

void PropertyImporter::add(const TlcFieldParser& r, int line)
{
    // Checked before anything of the line is written: the engine's own message
    // would name neither the line nor the field.
    const bool withPhone = !r.Fields(8).isEmpty() && !r.Fields(9).isEmpty();
    for (const TextField& f : kTextFields) {
        if ((f.index == 8 || f.index == 9) && !withPhone)
            continue;
        const int limit = lengths_.value(columnKey(f.table, f.column), -1);
        const QString value = r.Fields(f.index);
        // size() counts UTF-16 units, never fewer than the characters, so only a longer value is
        // counted in code points. With a limit of 50, a value of 51 units holding one emoji is 50
        // characters and passes.
        if (limit < 0 || value.size() <= limit)
            continue;
        const qsizetype characters = value.toUcs4().size();
        if (characters > limit)
            throw AppError(QStringLiteral("Line %1: the %2 (field %3) is %4 characters long, but at most %5 fit. "
                                          "Nothing was imported")
                               .arg(line)
                               .arg(QLatin1String(f.caption))
                               .arg(f.index + 1)
                               .arg(characters)
                               .arg(limit));
    }
    // Keys are drawn only after every check has passed, so a refused line takes no key.
    const int pid = nextKey(qPropId);
    const int adid = nextKey(qAddrId);
    // 0 means no phone: the address stores PRIMARY_PHONE_ID 0 and no phone row is written.
    const int phid = withPhone ? nextKey(qPhoneId) : 0;

    qProperty.bindValue(QStringLiteral(":PID"), pid);
    qProperty.bindValue(QStringLiteral(":PN"), r.Fields(0));
    qProperty.bindValue(QStringLiteral(":UNITS"), propertyimport::units(r.Fields(5)));
    qProperty.bindValue(QStringLiteral(":AREA"), area_);
    exec(qProperty);

    qAddress.bindValue(QStringLiteral(":ADID"), adid);
    qAddress.bindValue(QStringLiteral(":PID"), pid);
    qAddress.bindValue(QStringLiteral(":ADDRESS1"), r.Fields(1));
    qAddress.bindValue(QStringLiteral(":CITY"), r.Fields(2));
    qAddress.bindValue(QStringLiteral(":STATE"), r.Fields(3));
    qAddress.bindValue(QStringLiteral(":ZIP"), r.Fields(4));
    qAddress.bindValue(QStringLiteral(":PHONE"), phid);
    exec(qAddress);

    if (phid > 0) {
        qPhone.bindValue(QStringLiteral(":PHID"), phid);
        qPhone.bindValue(QStringLiteral(":ST"), 1);
        qPhone.bindValue(QStringLiteral(":SK"), adid);
        qPhone.bindValue(QStringLiteral(":PHONE_TYPE"), r.Fields(8));
        qPhone.bindValue(QStringLiteral(":PHONE_NUMBER"), r.Fields(9));
        exec(qPhone);
    }
}

void PropertyImporter::commit()
{
    for (QSqlQuery* q : {&qPropId, &qAddrId, &qPhoneId, &qProperty, &qAddress, &qPhone})
        q->finish();
    if (!db_.commit())
        throw DbError(serverMessage(db_.lastError()));
    open_ = false;
}

void PropertyImporter::rollback()
{
    if (!open_)
        return;
    // Cleared first, so a second call, or the destructor after an explicit rollback, does nothing;
    // the result of db_.rollback() is not checked.
    open_ = false;
    for (QSqlQuery* q : {&qPropId, &qAddrId, &qPhoneId, &qProperty, &qAddress, &qPhone})
        q->finish();
    db_.rollback();
}
