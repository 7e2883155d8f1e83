#include "PropertyImport.h"

#include "Errors.h"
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

void checkFile(const QString& path, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The file \"%1\" cannot be read: %2")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
    if (f.size() > maxBytes)
        throw AppError(QStringLiteral("The file \"%1\" is too large to import (%2 MB at most)")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(maxBytes / (1024 * 1024)));
    // Chunks are cut after an ASCII byte, which never sits inside a UTF-8
    // sequence, so each piece can be checked on its own.
    QByteArray carry;
    constexpr qint64 chunk = 1 << 20;
    for (;;) {
        QByteArray data = carry + f.read(chunk);
        const bool last = f.atEnd();
        if (data.contains('\0'))
            throw notText(path, QStringLiteral("it holds zero bytes"));
        qsizetype cut = data.size();
        if (!last) {
            while (cut > 0 && (uchar(data[cut - 1]) & 0x80))
                --cut;
            if (cut == 0)
                cut = data.size(); // no ASCII in a whole chunk: no line of text either
        }
        if (!QByteArrayView(data.constData(), cut).isValidUtf8())
            throw notText(path, QStringLiteral("it holds characters that are not UTF-8"));
        carry = data.mid(cut);
        if (last)
            break;
    }
}

int units(const QString& field)
{
    const QString t = field.trimmed();
    qsizetype i = (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (i >= t.size())
        return 0;
    for (; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return 0;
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
    const int key = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return key;
}

int PropertyImporter::begin()
{
    if (!db_.transaction())
        throw DbError(serverMessage(db_.lastError()));
    open_ = true;
    QSqlQuery qGetArea(db_);
    prepare(qGetArea, QStringLiteral("SELECT AREA_ID FROM AREA WHERE AREA_NAME = 'ALL'"));
    area_ = nextKey(qGetArea);
    if (area_ == 0)
        return 0;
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

void PropertyImporter::add(const TlcFieldParser& r)
{
    const int pid = nextKey(qPropId);
    const int adid = nextKey(qAddrId);
    const bool phone = !r.Fields(8).isEmpty() && !r.Fields(9).isEmpty();
    const int phid = phone ? nextKey(qPhoneId) : 0;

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
    open_ = false;
    for (QSqlQuery* q : {&qPropId, &qAddrId, &qPhoneId, &qProperty, &qAddress, &qPhone})
        q->finish();
    db_.rollback();
}
