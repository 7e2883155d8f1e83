#pragma once
// The lookup screens opened from the "Setup" menu: a lookup grid over one table,
// the bar text in large bold type, a second "Close" button, and on closing the
// shared lookup datasets reopened so that other screens see the changes.
#include "TluBaseFrm.h"

#include <QStringList>

class QPushButton;

struct LookupScreenConfig {
    QString objectName;      // the form name ("CityFrm")
    QString caption;         // window caption
    QString barText;         // written on the bar
    DatasetDef query;        // IB_Query1
    QStringList gridColumns; // shown in this order (missing ones are left out)
    QStringList reopen;      // shared datasets reopened on close when open
};

class TluLookupFrm : public TluBaseFrm {
    Q_OBJECT
public:
    QPushButton* btnNewClose = nullptr;
    const LookupScreenConfig& config() const { return config_; }

protected:
    explicit TluLookupFrm(LookupScreenConfig config);
    void showEvent(QShowEvent* event) override;
    void placeBarButtons() override;
    void closeScreen() override;
    // Escape on the grid presses "Close" unless a row is being edited.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupScreenConfig config_;
};

// One instance per screen class: set when the screen is created, cleared when
// it is destroyed; the menu command brings it back or creates it.
template <class T>
class TLookupScreen : public TluLookupFrm {
public:
    static T* instance() { return instance_; }
    // The variable itself, which each screen publishes under its form name.
    static constexpr T*& instanceVariable() { return instance_; }
    static T* launch()
    {
        if (instance_) {
            instance_->bringBack();
            return instance_;
        }
        T* screen = new T();
        screen->openMaximised();
        return screen;
    }

protected:
    explicit TLookupScreen(LookupScreenConfig config) : TluLookupFrm(std::move(config))
    {
        instance_ = static_cast<T*>(this);
    }
    ~TLookupScreen() override
    {
        if (instance_ == static_cast<TluLookupFrm*>(this))
            instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

// A column setting of a lookup grid: caption (blanks kept), width, centred.
ColumnDef lookupColumn(const QString& name, const QString& caption, int width);
