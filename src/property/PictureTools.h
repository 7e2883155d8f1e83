#pragma once
// The one picture pipeline of every photo box: a JPEG or BMP file chosen by the
// user, scaled to the height of the box that shows it, stored as a 32-bit
// Windows bitmap in a picture column of a photo list.
#include <QByteArray>
#include <QImage>
#include <QString>

class Dataset;

// Loads `fileName` (".jpg", ".jpeg" or ".bmp", any case) into `bitmap`, scaled to
// `height` pixels with the width by the aspect ratio (truncated, at least 1).
// An unsupported extension, or a picture far wider than high (whose scaled bitmap
// would be huge), shows a message and returns false; a file that cannot be
// decoded or scaled, or is too large to decode, throws AppError.
bool LoadScaledPicture(const QString& fileName, int height, QImage& bitmap);

// A 32 bits-per-pixel bottom-up BMP stream of `image` (what picture columns hold).
// An empty image, or one too large for the stream, throws AppError.
QByteArray BitmapBlob(const QImage& image);

// The picture file chooser; a chosen file is loaded by LoadScaledPicture and
// inserted as a new row (at the first row) of `photos` with the picture in
// `column`, then posted. True when a row was added. The working folder is kept.
bool AddPictureToQuery(Dataset* photos, const QString& column, int height);

// What a photo button does around AddPictureToQuery: the list's controls are
// disabled meanwhile and, also on failure, enabled again on the first photo.
bool AddPhotoToList(Dataset* photos, const QString& column, int height);

// The chooser's filter.
QString PictureFileFilter();
