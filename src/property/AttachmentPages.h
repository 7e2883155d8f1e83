#pragma once
// The property screen's notes, photos and documents pages, by page name.
#include <QString>

class QWidget;

// The page named `name` ("NotesTabAgain", "PhotosTab", "DocumentsTab") built
// under `parent`; null for any other name.
QWidget* attachmentPage(const QString& name, QWidget* parent);
