#pragma once
// Drives every modal dialog a test opens through the given handler, and puts the
// previous handler back when the scope ends.
#include "ModalRunner.h"

struct ModalScope {
    explicit ModalScope(ModalHandler h) : previous(setModalHandler(std::move(h))) {}
    ~ModalScope() { setModalHandler(std::move(previous)); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ModalHandler previous;
};
