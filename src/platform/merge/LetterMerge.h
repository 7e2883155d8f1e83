#pragma once
// Letter merge: fills the merge fields of a letter saved as .docx with one
// record per data row and writes the letters into a new .docx. The letter is
// only read, never changed.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DocxPackage;

struct MergeTable {
    QStringList columns;      // field names, matched to the letter's fields ignoring case
    QList<QStringList> rows;  // one letter per row, values as the letter shows them
};

// A letter read and checked, for one merge. Everything that can be known about
// the letter is checked when it is read, so a caller can refuse it before
// writing anything of its own.
class MergeLetter {
public:
    // Throws AppError with a message for the user (a .doc letter, not a letter,
    // damaged, too large).
    // With `records`, a letter too large for that many is refused before its
    // text is read.
    explicit MergeLetter(const QString& path, qsizetype records = 0);
    ~MergeLetter();
    MergeLetter(const MergeLetter&) = delete;
    MergeLetter& operator=(const MergeLetter&) = delete;

    // The merge field names the letter uses, in the order they first appear.
    QStringList fields();
    // Throws AppError when `records` letters would be too large to merge.
    void checkRecords(qsizetype records);
    // Writes one letter per row of `data` into `outPath` (replaced). Throws
    // AppError. A letter merges once.
    void merge(const MergeTable& data, const QString& outPath);
    // As merge, into a new private temporary folder, removed when the program
    // ends; returns the written file's path.
    QString mergeToTemp(const MergeTable& data);

private:
    QString path_;
    std::unique_ptr<DocxPackage> pkg_;
    bool merged_ = false;
};

// The merge field names a letter uses, in the order they first appear.
// Throws AppError with a message for the user (a .doc letter, not a letter, too large).
QStringList mergeFieldsOf(const QString& letterPath);

// Writes one letter per row of `data` into `outPath` (replaced). Throws AppError.
void mergeLetters(const QString& letterPath, const MergeTable& data, const QString& outPath);

// As mergeLetters, into a new private temporary folder, removed when the
// program ends; returns the written file's path.
QString mergeLettersToTemp(const QString& letterPath, const MergeTable& data);

// Removes the temporary folders of the merges so far (done at exit by itself).
void removeMergedLetterFolders();
