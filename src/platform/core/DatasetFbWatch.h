#pragma once
// The client-clock bound of a waiting write's statements (for DatasetFb.cpp).
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"

#include <chrono>
#include <condition_variable>
#include <ibase.h>
#include <mutex>
#include <thread>

namespace fbx::detail {

// Ends the statement running on an attachment when a deadline passes, unless
// the statement ended first. Owned by the caller, its thread joined on finish().
class CancelAtDeadline {
public:
    CancelAtDeadline(isc_db_handle db, std::chrono::steady_clock::time_point deadline) : db_(db)
    {
        thread_ = std::thread([this, deadline] {
            std::unique_lock<std::mutex> lock(m_);
            if (cv_.wait_until(lock, deadline, [this] { return done_; }))
                return;
            fired_ = true;
            // A request that reaches the server before the statement has begun
            // ends nothing: it is made again until the statement has ended.
            do {
                ISC_STATUS_ARRAY st{};
                isc_db_handle h = db_;
                fb_cancel_operation(st, &h, fb_cancel_raise);
            } while (!cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }));
        });
    }
    ~CancelAtDeadline() { finish(); }
    CancelAtDeadline(const CancelAtDeadline&) = delete;
    CancelAtDeadline& operator=(const CancelAtDeadline&) = delete;

    // True when the deadline passed before the statement ended.
    bool finish()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_);
                done_ = true;
            }
            cv_.notify_all();
            thread_.join();
            if (fired_) {
                // A request to end a statement that had just ended must not end the next one.
                ISC_STATUS_ARRAY st{};
                isc_db_handle h = db_;
                fb_cancel_operation(st, &h, fb_cancel_disable);
                fb_cancel_operation(st, &h, fb_cancel_enable);
            }
        }
        return fired_;
    }

private:
    isc_db_handle db_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

inline bool cancelled(const ISC_STATUS* st) { return fb::statusCodes(st).contains(isc_cancelled); }

// Runs a client-library call of a statement in `tr`; in a waiting write, the
// statement still waiting at the transaction's deadline is ended and told as
// a conflict with another user (the transaction stays for its owner to roll back).
template <class Call>
ISC_STATUS watched(Transaction& tr, ISC_STATUS* st, Call&& call)
{
    const auto deadline = tr.deadline();
    if (!deadline)
        return call();
    const auto tooLong = [] {
        return DbError(QStringLiteral("Lock wait ended after %1 ms in all").arg(Transaction::kLockWaitMs), -901,
                       isc_lock_timeout, DbError::Conflict);
    };
    if (std::chrono::steady_clock::now() >= *deadline)
        throw tooLong();
    CancelAtDeadline watch(tr.dbHandle(), *deadline);
    const ISC_STATUS rc = call();
    if (watch.finish() && rc && cancelled(st))
        throw tooLong();
    return rc;
}
} // namespace fbx::detail
