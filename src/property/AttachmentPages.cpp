/*
 * Builds the notes, photos or documents page that matches an exact page name under the given
 * parent, or returns null for any other name.
 */
#include "AttachmentPages.h"

#include "TDocumentsPage.h"
#include "TNotesPage.h"
#include "TPhotosPage.h"

QWidget* attachmentPage(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("NotesTabAgain"))
        return new TNotesPage(parent);
    if (name == QLatin1String("PhotosTab"))
        return new TPhotosPage(parent);
    if (name == QLatin1String("DocumentsTab"))
        return new TDocumentsPage(parent);
    return nullptr;
}
