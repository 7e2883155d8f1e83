#pragma once
// Pieces shared by the single-record screens of the "Setup" menu.
#include "DatasetDef.h"

class Dataset;
class DbUpdateBar;
class QFrame;
class QHBoxLayout;
class QWidget;

namespace setupkit {

// A live query over one table, its key filled from `generator` on a new row.
DatasetDef liveTableDef(const QString& name, const QString& select, const QString& table, const QString& key,
                        const QString& generator);

// The top panel ("Panel1") with an update bar offering edit, post and cancel
// over `ds`; the screen adds its caption and buttons to `row`.
struct TopPanel {
    QFrame* panel = nullptr;
    QHBoxLayout* row = nullptr;
    DbUpdateBar* bar = nullptr;
};
TopPanel topPanel(QWidget* parent, Dataset* ds);

} // namespace setupkit
