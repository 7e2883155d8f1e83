#pragma once
// The column titles of a grid: a caption wider than its column wraps onto more
// lines (at blanks and hyphens) and the header grows to hold the tallest one,
// so the columns keep their widths and no caption is cut.
#include <QHeaderView>

class DbGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DbGridHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Where the caption of `section` is drawn at a header `height` pixels high.
    QRect captionSpace(int section, int height) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    void refit();
};
