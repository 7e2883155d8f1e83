// The links piece of Dataset: master/detail (the details follow the master's
// row) and the key source of a lookup (the lookup follows the key and fills it).
// Its members are declared in Dataset.h with the rest of the public face.
#include "Dataset.h"
#include "DatasetPrivate.h"
#include "DatasetTransactions.h"
#include "DatasetValues.h"
#include "Errors.h"

using namespace dsvalue;

// ======================= master / detail =======================

Dataset* Dataset::master() const
{
    // The master is resolved lazily. One set by setMaster, including an explicit none, wins.
    // Otherwise the definition's master name is looked up in the registry once and the result is
    // cached. A name that resolves to this dataset itself counts as no master.
    if (master_)
        return master_;
    if (masterExplicit_ || def_.master.isEmpty() || !registry_)
        return nullptr;
    Dataset* m = registry_->find(def_.master);
    if (!m || m == this)
        return nullptr;
    master_ = m;
    masterLinks_ = def_.masterLinks;
    // The const_cast is needed because registering changes the master's list from a const method.
    // The contains check keeps each detail in that list only once.
    auto* self = const_cast<Dataset*>(this);
    if (!m->details_.contains(self))
        m->details_.append(self);
    return m;
}

void Dataset::setMaster(Dataset* m, const QList<LinkPair>& links)
{
    // The old master drops this dataset, so its syncDetails no longer reaches it.
    if (master_)
        master_->details_.removeAll(this);
    master_ = m;
    // masterExplicit_ stops master() from going back to the definition's name, even when m is
    // null. Clearing masterLost_ means that with a null master, masterBlocksRows returns false and
    // every row shows.
    masterExplicit_ = true;
    masterLost_ = false;
    masterLinks_ = links;
    // The select's master predicates depend on masterLinks_, so the next read must rebuild the
    // statement.
    d->dirty = true;
    if (m && !m->details_.contains(this))
        m->details_.append(this);
    // The dataset re-reads at once for its new master; false forces the re-read even if the key
    // values look the same.
    if (isOpen())
        masterChanged(false);
}

QList<Dataset*> Dataset::details() const
{
    // Only entries whose master_ still points at this dataset are returned.
    QList<Dataset*> r;
    for (const auto& det : details_)
        if (det && det->master_ == this)
            r << det;
    return r;
}

void Dataset::syncDetails(bool onlyIfKeyChanged)
{
    if (details_.isEmpty())
        return;
    // While disabled only the wish is kept. pendingSync_ is always set; pendingSyncAll_ is set
    // only for a full sync, and a later key-only request never clears it.
    if (disabled_) {
        pendingSync_ = true;
        if (!onlyIfKeyChanged)
            pendingSyncAll_ = true;
        return;
    }
    // The loop runs over a copy because a detail's re-read may change details_ while the loop
    // runs.
    const auto copy = details_;
    for (const auto& det : copy)
        if (det && det->master_ == this && det->isOpen())
            det->masterChanged(onlyIfKeyChanged);
}

void Dataset::masterChanged(bool onlyIfKeyChanged)
{
    // An edit in progress is never dropped by a master's refresh.
    if (isEditing() || state_ == Search)
        return;
    // An empty list stands for "no master row".
    const QVariantList mv = masterBlocksRows() ? QVariantList() : masterValues();
    // same is false when the values are empty but rows are still held. So a master that has just
    // lost its row empties the detail, even though the last values were empty too.
    const bool same = mv == lastMasterValues_ && !(mv.isEmpty() && !rows_.empty());
    if (onlyIfKeyChanged && same)
        return;
    // When the master key is unchanged, the current row is found again by its key; after a new
    // master row, the cursor starts at the first row.
    requery(same);
    fireAfterScroll();
}

// ======================= lookup link =======================

Dataset* Dataset::keySource() const
{
    // Same lazy scheme as master(); resolving also takes the lookup links and the description from
    // the definition.
    if (keySource_)
        return keySource_;
    if (keySourceExplicit_ || def_.keySource.isEmpty() || !registry_)
        return nullptr;
    Dataset* s = registry_->find(def_.keySource);
    if (!s || s == this)
        return nullptr;
    keySource_ = s;
    lookupLinks_ = def_.lookupLinks;
    lookupDescription_ = def_.lookupDescription;
    auto* self = const_cast<Dataset*>(this);
    if (!s->lookups_.contains(self))
        s->lookups_.append(self);
    return s;
}

void Dataset::setKeySource(Dataset* source, const QList<LinkPair>& links, const QString& description)
{
    if (keySource_)
        keySource_->lookups_.removeAll(this);
    // No dirty flag and no re-read: the lookup links do not shape this dataset's select.
    keySource_ = source;
    keySourceExplicit_ = true;
    lookupLinks_ = links;
    lookupDescription_ = description;
    if (source && !source->lookups_.contains(this))
        source->lookups_.append(this);
}

QString Dataset::lookupKeyColumn() const
{
    // Called for its side effect: resolving from the definition fills lookupLinks_ before it is
    // read. Only the first link pair counts.
    keySource();
    return lookupLinks_.isEmpty() ? QString() : stripQualifier(lookupLinks_.first().column);
}

QString Dataset::sourceKeyColumn() const
{
    keySource();
    return lookupLinks_.isEmpty() ? QString() : stripQualifier(lookupLinks_.first().otherColumn);
}

QString Dataset::lookupDescriptionColumn() const
{
    // lookupDescription_ is either "own=source" or one name. For "DESC=NAME" this gives "DESC" and
    // the source side gives "NAME"; for "NAME" alone, both sides give "NAME".
    keySource();
    return stripQualifier(lookupDescription_.section(QLatin1Char('='), 0, 0));
}

QString Dataset::sourceDescriptionColumn() const
{
    keySource();
    if (lookupDescription_.contains(QLatin1Char('=')))
        return stripQualifier(lookupDescription_.section(QLatin1Char('='), 1, 1));
    return stripQualifier(lookupDescription_);
}

void Dataset::syncLookups(int changedColumn)
{
    if (lookups_.isEmpty())
        return;
    if (disabled_) {
        pendingSync_ = true;
        return;
    }
    // A changedColumn of -1 means any column, so every lookup follows. A valid index limits the
    // sync to lookups whose source side names that column, compared without regard to case. The
    // index must be a valid column.
    const QString changed = changedColumn >= 0 ? columns_[size_t(changedColumn)].name : QString();
    const auto copy = lookups_;
    for (const auto& l : copy) {
        if (!l || l->keySource_ != this || !l->isOpen() || l->isEditing())
            continue;
        if (!changed.isEmpty()) {
            bool linked = false;
            for (const LinkPair& p : l->lookupLinks_)
                linked = linked || stripQualifier(p.otherColumn).compare(changed, Qt::CaseInsensitive) == 0;
            if (!linked)
                continue;
        }
        l->syncToKeySource();
    }
}

void Dataset::syncToKeySource()
{
    Dataset* s = keySource();
    if (!s || !s->isOpen() || s->cur_ < 0 || !isOpen() || isEditing() || lookupLinks_.isEmpty())
        return;
    // Only rows already in memory are searched; nothing more is fetched. A link column missing on
    // either side means no match. The first matching row becomes current; with no match, the
    // cursor stays where it is.
    for (int i = 0; i < int(rows_.size()); ++i) {
        bool all = true;
        for (const LinkPair& p : lookupLinks_) {
            const int ci = columnIndex(stripQualifier(p.column));
            const int si = s->columnIndex(stripQualifier(p.otherColumn));
            all = all && ci >= 0 && si >= 0 && valuesMatch(rows_[size_t(i)][ci], s->rows_[size_t(s->cur_)][si], false, false);
        }
        if (all) {
            if (i != cur_)
                moveToRow(i, false);
            return;
        }
    }
}

void Dataset::chooseLookupRow(int row)
{
    Dataset* s = keySource();
    if (!s)
        throw AppError(QStringLiteral("%1: No key source").arg(def_.name));
    if (row < 0 || row >= int(rows_.size()))
        return;
    const Row r = rows_[size_t(row)];
    // The picked row's link values are written into the key source's columns. This throws when
    // there is no key source; a row out of range is ignored.
    for (const LinkPair& p : lookupLinks_) {
        const int ci = columnIndex(stripQualifier(p.column));
        if (ci >= 0)
            s->setValue(stripQualifier(p.otherColumn), r[ci]);
    }
    const QString ld = lookupDescriptionColumn(), sd = sourceDescriptionColumn();
    // The description is copied only when both column names are set and both datasets have those
    // columns.
    if (!ld.isEmpty() && !sd.isEmpty() && s->hasColumn(sd) && hasColumn(ld))
        s->setValue(sd, r[columnIndex(ld)]);
    // The cursor moves last, and not while this dataset is being edited.
    if (row != cur_ && isOpen() && !isEditing())
        moveToRow(row, false);
}


QVariantList Dataset::masterValues() const
{
    QVariantList r;
    Dataset* m = master();
    if (!m)
        return r;
    // One value per master link, in link order, so "__M<i>" in the select matches entry i. A null
    // QVariant stands in when the master has no current row or lacks the column; the list is empty
    // only when there is no master.
    for (const LinkPair& l : masterLinks_) {
        // The row's own value, also while the master shows search criteria.
        const int ci = m->columnIndex(stripQualifier(l.otherColumn));
        r << (m->cur_ >= 0 && m->cur_ < int(m->rows_.size()) && ci >= 0 ? m->rows_[size_t(m->cur_)][ci] : QVariant());
    }
    return r;
}

bool Dataset::masterBlocksRows() const
{
    Dataset* m = master();
    if (!m) // a master named but not found (or gone) shows nothing rather than everything
        return masterLost_ || (!def_.master.isEmpty() && !masterExplicit_);
    // With a master present, rows are blocked while it is closed, holds no rows, has no current
    // row, or is inserting a row.
    return !m->isOpen() || m->rows_.empty() || m->cur_ < 0 || m->state_ == Insert;
}

