#pragma once
// The database side of the property import: one run is one transaction on the
// import's own connection; every value is bound.
#include <QHash>
#include <QSqlQuery>
#include <QString>

class QSqlDatabase;
class TlcFieldParser;

namespace propertyimport {

// Files above this size are refused before anything is read into the database.
inline constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;

// The file's bytes, read once; the run works on these and no others.
struct ImportFile {
    QByteArray bytes;
    bool utf8 = true; // else Windows-1252
};

// Reads the file whole. Refuses, with a message naming the file, what is not a
// regular file, too large, unreadable or not text (a zero byte).
ImportFile readFile(const QString& path, qint64 maxBytes = MaxFileBytes);

// The units field: a decimal integer, anything else 0.
int units(const QString& field);

} // namespace propertyimport

class PropertyImporter {
public:
    explicit PropertyImporter(QSqlDatabase& db);
    ~PropertyImporter();
    PropertyImporter(const PropertyImporter&) = delete;
    PropertyImporter& operator=(const PropertyImporter&) = delete;

    // Starts the run's transaction (snapshot) and reads the key of the area
    // 'ALL'; 0 when there is none.
    int begin();
    // Inserts the property, its address and, with a type and a number, its phone.
    // A value longer than its column is refused naming the line and the field.
    void add(const TlcFieldParser& record, int line);
    void commit();
    // Never throws: the run's own error is the one to show.
    void rollback();

private:
    QSqlDatabase& db_;
    bool open_ = false;
    int area_ = 0;
    QHash<QString, int> lengths_; // characters each text column holds
    QSqlQuery qPropId, qAddrId, qPhoneId, qProperty, qAddress, qPhone;

    int nextKey(QSqlQuery& q);
    void readLengths();
    void exec(QSqlQuery& q);
    void prepare(QSqlQuery& q, const QString& sql);
};
