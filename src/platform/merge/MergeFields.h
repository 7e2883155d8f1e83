#pragma once
// Finding and filling the MERGEFIELD fields of a word-processing part, in both
// forms a field is written: the simple one (one element carrying the
// instruction) and the complex one (begin / instruction runs / separate /
// result runs / end, with the instruction possibly split over many runs and
// paragraphs).
#include "XmlTree.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// A MERGEFIELD instruction: the field name and the switches that shape its value.
struct MergeField {
    QString name;
    QString before, after;        // \b and \f: shown around a value that is not empty
    std::optional<QString> date;   // \@ date-time picture ("MMMM d, yyyy")
    std::optional<QString> number; // \# numeric picture ("$#,##0.00")
    QStringList formats;          // \* Upper, Lower, Caps, FirstCap (others ignored)

    // The value as the field shows it.
    QString show(const QString& value) const;
};

// The merge field an instruction is; nullopt for any other field.
std::optional<MergeField> parseMergeField(QStringView instruction);
// The field name of a MERGEFIELD instruction (quotes removed, switches
// ignored); nullopt for any other field.
std::optional<QString> mergeFieldName(QStringView instruction);

// The text a date-time or numeric picture makes of a value; the value as it is
// when it is no date or number.
QString applyDatePicture(const QString& value, const QString& picture);
QString applyNumberPicture(const QString& value, const QString& picture);

// Replaces every merge field below `root` by a plain run showing
// valueOf(name), shaped by the field's switches, with the run properties of
// the field's result. Other fields are left as they are. valueOf is called in
// document order.
void fillMergeFields(XmlNode& root, const std::function<QString(const QString&)>& valueOf);
