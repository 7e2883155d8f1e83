#pragma once
// The colours that data-aware controls take by the state of their dataset,
// shared by every control of the program (one scheme per session).
#include <QColor>
#include <QObject>

class ColourScheme : public QObject {
    Q_OBJECT
public:
    // The program's scheme.
    static ColourScheme& instance();

    QColor editing() const { return editing_; }
    QColor inserting() const { return inserting_; }
    QColor deleting() const { return deleting_; }
    QColor searching() const { return searching_; }
    QColor readOnly() const { return readOnly_; }
    QColor selected() const { return selected_; }
    QColor invalid() const { return invalid_; }   // invalid colour: none
    QColor preparedText() const { return prepared_; }
    QColor browsing() const { return browsing_; } // invalid colour: the control's own base

    void setEditing(const QColor& c) { editing_ = c; emit changed(); }
    void setInserting(const QColor& c) { inserting_ = c; emit changed(); }
    void setDeleting(const QColor& c) { deleting_ = c; emit changed(); }
    void setSearching(const QColor& c) { searching_ = c; emit changed(); }
    void setReadOnly(const QColor& c) { readOnly_ = c; emit changed(); }
    void setSelected(const QColor& c) { selected_ = c; emit changed(); }

    // Back to the start-up colours.
    void reset();

signals:
    void changed();

private:
    ColourScheme();
    QColor editing_, inserting_, deleting_, searching_, readOnly_, selected_, invalid_, prepared_,
        browsing_;
};
