#pragma once
// A fresh database made by the creation function, in a temporary folder,
// with small helpers to run statements with bound values.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

class SchemaDb {
public:
    explicit SchemaDb(const QString& user = QStringLiteral("admin"), const QString& password = QStringLiteral("pw"));
    ~SchemaDb();

    QSqlDatabase& db() { return db_; }
    QString path() const { return path_; }
    qint64 createMs() const { return createMs_; }

    // Runs one statement (committed at once); throws DbError with the text on failure.
    void exec(const QString& sql, const QVariantList& binds = {});
    // First column of the first row (invalid QVariant when no row).
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // All rows, each a list of column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& binds = {});
    // One row as name -> value (empty when no row).
    QVariantMap row(const QString& sql, const QVariantList& binds = {});
    int count(const QString& table, const QString& where = {});
    // Statement with a PSQL body (bodies keep their :names).
    void execImmediate(const QString& sql);
    // Runs `sql` and returns the server's error text (empty when it succeeded).
    QString failure(const QString& sql, const QVariantList& binds = {}, long* gdsCode = nullptr);

private:
    QTemporaryDir dir_;
    QString path_;
    QString name_;
    QSqlDatabase db_;
    qint64 createMs_ = 0;
};
