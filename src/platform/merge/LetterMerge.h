#pragma once
// Letter merge: fills the merge fields of a letter saved as .docx with one
// record per data row and writes the letters into a new .docx. The letter is
// only read, never changed.
#include <QList>
#include <QString>
#include <QStringList>

struct MergeTable {
    QStringList columns;      // field names, matched to the letter's fields ignoring case
    QList<QStringList> rows;  // one letter per row, values as the letter shows them
};

// The merge field names a letter uses, in the order they first appear.
// Throws AppError with a message for the user (a .doc letter, not a letter, too large).
QStringList mergeFieldsOf(const QString& letterPath);

// Writes one letter per row of `data` into `outPath` (replaced). Throws AppError.
void mergeLetters(const QString& letterPath, const MergeTable& data, const QString& outPath);

// As mergeLetters, into a new private temporary folder; returns the written file's path.
QString mergeLettersToTemp(const QString& letterPath, const MergeTable& data);
