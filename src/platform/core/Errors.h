#pragma once
// Error types and the one path by which an unhandled error reaches the
// standard error box. A user's cancel is an Abort and shows nothing.
#include <QString>
#include <exception>
#include <functional>
#include <string>

// Raised to end an operation quietly (the user cancelled).
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// An error whose text is meant for the user.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : msg_(std::move(message)), utf8_(msg_.toStdString()) {}
    const QString& message() const { return msg_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString msg_;
    std::string utf8_;
};

// An error reported by the database server.
class DbError : public AppError {
public:
    // What the server's codes say happened, for errors that need their own handling.
    enum Kind { Other, Conflict, ConnectionLost };
    DbError(QString message, int sqlCode = 0, long gdsCode = 0, Kind kind = Other, QString serverText = {})
        : AppError(std::move(message)), sqlCode_(sqlCode), gdsCode_(gdsCode), kind_(kind),
          serverText_(std::move(serverText)) {}
    int sqlCode() const { return sqlCode_; }
    long gdsCode() const { return gdsCode_; }
    Kind kind() const { return kind_; }
    // What the server said, for code that tells its own errors apart (a message
    // in the program's words keeps it here; it is never shown).
    QString serverText() const { return serverText_.isEmpty() ? message() : serverText_; }

private:
    int sqlCode_;
    long gdsCode_;
    Kind kind_;
    QString serverText_;
};

// The text of the standard error box: a full stop is added when the text is not
// empty and its last character sorts after '.'.
QString errorBoxText(const QString& text);

// Text of the exception currently being handled (call inside a catch block).
QString currentExceptionText();

// Shows the exception currently being handled in the standard error box;
// an Abort shows nothing. Call inside a catch (...) block.
void reportCurrentException();

// Runs `fn`; any exception goes to the standard error box (Abort: silently).
// Returns false when `fn` threw.
bool guarded(const std::function<void()>& fn);
