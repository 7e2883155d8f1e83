#pragma once
// What a Dataset keeps apart from its header: the state of its statement,
// reader and writer pieces (each owned by its own file).
#include "Dataset.h"
#include "DatasetReader.h"
#include "DatasetStatement.h"
#include "DatasetWriter.h"

struct Dataset::Impl : DatasetStatementState, DatasetReadState, DatasetWriteState {
};

// Rows are being added or taken away (see Dataset::shaping_).
struct Dataset::Shaping {
    Dataset* ds;
    explicit Shaping(Dataset* d) : ds(d) { ++ds->shaping_; }
    ~Shaping() { --ds->shaping_; }
};
