#pragma once
// The one way a stored document path is opened. Paths in the shared database
// can be typed by any user, so only an existing regular file whose content and
// name are not a program, script, library or desktop entry is handed to the
// shell, as a local-file URL; anything else is refused with a message. The
// execute bit alone decides nothing: network mounts often set it on every file.
#include <QByteArray>
#include <QString>

// True when the file was handed to the shell and a program took it.
bool OpenStoredDocument(const QString& path);

// Empty when `path` may be opened; otherwise the message that refuses it.
QString DocumentRefusal(const QString& path);

// The file's name as the file system holds it. A name that is not valid UTF-8
// reaches the program with replacement characters; it is found again by
// comparing the folder's entries as the program reads them (only a unique
// match counts). Empty when no such file exists.
QByteArray LocalDocumentName(const QString& path);
