#include "LetterMerge.h"

#include "Errors.h"

QStringList mergeFieldsOf(const QString&)
{
    throw AppError(QStringLiteral("Letter merge is not available yet."));
}

void mergeLetters(const QString&, const MergeTable&, const QString&)
{
    throw AppError(QStringLiteral("Letter merge is not available yet."));
}

QString mergeLettersToTemp(const QString&, const MergeTable&)
{
    throw AppError(QStringLiteral("Letter merge is not available yet."));
}
