/*
 * Turns the exception being handled into text for the standard error box, where an AppError gives
 * its message and any other std::exception its what() text, while an Abort shows nothing.
 */
#include "Errors.h"

#include "UiService.h"

QString errorBoxText(const QString& text)
{
    // Only a last character sorting after '.' gets a full stop: "Saved" becomes "Saved.", while
    // "Saved!" stays as it is.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

QString currentExceptionText()
{
    try {
        // Rethrowing sorts the active exception by type; called outside a catch block there is
        // none, and std::terminate ends the program.
        throw;
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const Abort&) {
    } catch (...) {
        ui().errorBox(errorBoxText(currentExceptionText()));
    }
}

bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
