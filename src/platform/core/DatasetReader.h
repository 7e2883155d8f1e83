#pragma once
// The row reader piece of Dataset (DatasetReader.cpp): open and close, the
// read on demand (first rows, more as needed, cut by a lost connection and
// resumed past the rows held), counts, forEachRow, re-reads and pictures.
#include "DatasetFb.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

// The read a dataset runs, and what it has still to bring.
struct DatasetReadState {
    fbx::Statement select;
    QString selectSql;
    QStringList selectNames;
    // The open read of a dataset without fetch-all: rows remain while it is set.
    std::shared_ptr<fbx::Transaction> fetchTr;
    QSet<QString> postedKeys;  // rows posted meanwhile, which the read may bring again
    int unread = -1;           // rows the read has still to bring; -1 = not counted yet
    QVariantList readValues;   // the values the read runs with
    int readRows = 0;          // rows the read has brought (skipped ones included)
    bool cut = false;          // the attachment went with the read: the next fetch reads on anew
    fbx::Statement count;
    QString countSql;
};

namespace dsread {
constexpr int kFirstRows = 100; // rows read on open: a screenful and more
constexpr int kMoreRows = 200;  // rows read on when a search passes those held
} // namespace dsread
