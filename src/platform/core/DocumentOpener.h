#pragma once
// The one way a stored document path is opened. Paths in the shared database
// can be typed by any user, so only an existing, non-executable regular file
// whose content is not a program, script, library or desktop entry is handed
// to the shell, as a local-file URL; anything else is refused with a message.
#include <QString>

// True when the file was handed to the shell.
bool OpenStoredDocument(const QString& path);

// Empty when `path` may be opened; otherwise the message that refuses it.
QString DocumentRefusal(const QString& path);
