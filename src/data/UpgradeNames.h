#pragma once
// Names as the catalogue keeps them, and this program's own definition of an
// object: for the upgrade's steps and the pieces they are made of.
#include "Errors.h"
#include "SchemaDdl.h"

#include <QString>

namespace upgrade::detail {

inline QString up(const QString& s) { return s.trimmed().toUpper(); }

inline const schema::DdlObject& fresh(schema::Kind kind, const QString& name)
{
    const schema::DdlObject* o = schema::find(kind, name);
    if (!o)
        throw AppError(QStringLiteral("The upgrade has no definition of %1 %2")
                           .arg(schema::kindName(kind), name));
    return *o;
}

} // namespace upgrade::detail
