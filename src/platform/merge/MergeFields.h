#pragma once
// Finding and filling the MERGEFIELD fields of a word-processing part, in both
// forms a field is written: the simple one (one element carrying the
// instruction) and the complex one (begin / instruction runs / separate /
// result runs / end, with the instruction possibly split over many runs).
#include "XmlTree.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// The field name of a MERGEFIELD instruction (quotes removed, switches
// ignored); nullopt for any other field.
std::optional<QString> mergeFieldName(QStringView instruction);

// Replaces every merge field below `root` by a plain run showing
// valueOf(name), with the run properties of the field's result. Other fields
// are left as they are. valueOf is called in document order.
void fillMergeFields(XmlNode& root, const std::function<QString(const QString&)>& valueOf);
