#pragma once
// The row writer piece of Dataset (DatasetWriter.cpp): edit, insert, post,
// cancel and delete; the generated INSERT/UPDATE/DELETE with the optimistic
// match of the values as read, the read-back of a posted row by its key.
#include "DatasetFb.h"

#include <QString>
#include <map>
#include <memory>

// The statements a dataset writes with, kept prepared.
struct DatasetWriteState {
    fbx::Statement refetch;    // the row by its key
    QString refetchSql;
    std::map<QString, std::unique_ptr<fbx::Statement>> writes;
    bool posting = false;      // inside post(): its rules may move the master
};
