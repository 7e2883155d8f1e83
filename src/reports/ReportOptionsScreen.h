#pragma once
// What the two older report-option screens share: the top panel with its
// title and "Close", the line that asks for the selections, the "Area" and
// "Beat" boxes (an "All ..." tick and a combo that is greyed while the tick
// is on), the disabled "Property Type" and "Activity Status" boxes, and the
// page control that holds the screen's reports.
#include "ChildScreen.h"

#include <optional>

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class ReportOptionsScreen : public ChildScreen {
    Q_OBJECT
public:
    CaptionPanel* Panel1 = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblChoose = nullptr;
    QCheckBox* cbAllAreas = nullptr;
    QComboBox* cxArea = nullptr;
    QCheckBox* cbAllBeats = nullptr;
    QComboBox* cxBeat = nullptr;
    QCheckBox* cbAllTypes = nullptr;
    QCheckBox* cbAllStatuses = nullptr;
    QTabWidget* PageControl1 = nullptr;

    // The chosen area and beat: none while its "All ..." box is ticked, and
    // none when nothing is chosen in the combo.
    std::optional<int> areaKey() const;
    std::optional<int> beatKey() const;

    // White and enabled, or greyed (128, 128, 128) and disabled.
    static void setComboActive(QComboBox* combo, bool active);

protected:
    ReportOptionsScreen(const QString& formName, const QString& caption);

    // Opens the area and beat lookups (when closed) and fills the combos: the
    // areas, and every beat.
    void loadLookups();
    // The beats of one area (none: every beat) into the beat combo.
    void loadBeats(std::optional<int> area);
    // The key of the area shown in the area combo.
    std::optional<int> shownAreaKey() const;
};
