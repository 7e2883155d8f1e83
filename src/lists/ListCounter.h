#pragma once
// A list's counts and totals, read on an attachment of their own in a thread of
// their own, so that the list shows its first rows while they are summed. Only
// the last statement started is delivered: a count still running when the filter
// changes is dropped, never shown for the filter that followed it.
#include "Firebird.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ListCounter {
public:
    // `context` receives the values (in its thread) through `onValues`.
    ListCounter(const fb::Location& where, QObject* context);
    ~ListCounter(); // stops the read under way and waits for the thread

    // Starts the statement (":NAME" values from `params`); the one before it, if
    // still running or waiting, is dropped.
    void start(const QString& sql, const QVariantMap& params);
    // True while the last statement started has not been delivered.
    bool pending() const;
    // Waits for the last statement started and delivers its values now (through
    // onValues, or throws its error); nothing when none is pending.
    void finish();

    std::function<void(const QVariantList&)> onValues;
    // A failure of the last statement: the screen reads the values itself.
    std::function<void(const QString&)> onFailure;

private:
    struct Result {
        quint64 ticket = 0;
        QVariantList values;
        QString error;
        bool done = false;
    };
    fb::Location where_;
    QPointer<QObject> context_;
    mutable std::mutex m_;
    std::condition_variable wake_, doneCv_;
    QString sql_;
    QVariantMap params_;
    quint64 ticket_ = 0;       // the last started
    quint64 taken_ = 0;        // the last taken by the thread
    quint64 delivered_ = 0;    // the last handed to the screen
    bool stop_ = false;
    unsigned running_ = 0;     // the attachment of a read under way
    Result result_;
    std::thread thread_;

    void loop();
    void deliver(quint64 ticket);
    Result read(const QString& sql, const QVariantMap& params, const QString& connection);
};
