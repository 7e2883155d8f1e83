#pragma once
// "Training Classes": the classes the agency holds (the shared class list) and
// who attended each. Attendees are written through bound statements and read
// back through the screen's own lists; the title filter limits what the count,
// the phase-1 update and the four outputs (TrainingClassOutput.cpp) cover.
#include "ChildScreen.h"

class Dataset;
class DbGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TLcComboBox;
struct AttendeeFields;

class TTrainingClassesFrm : public SingleChildScreen<TTrainingClassesFrm> {
    Q_OBJECT
public:
    TTrainingClassesFrm();
    ~TTrainingClassesFrm() override;

    Dataset* qAttendees = nullptr;    // attendees of the current class
    Dataset* qAllAttendees = nullptr; // every attendee of every class

    QPushButton* BitBtn1 = nullptr; // "Close"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TrainingClassInfoTab = nullptr;
    QWidget* AllTrainingClassesTab = nullptr;
    QWidget* TabSheet1 = nullptr;
    QPushButton* BitBtn8 = nullptr; // "Add a New Training Class"
    QPushButton* BitBtn4 = nullptr; // "Print Training Class Report"
    QPushButton* BitBtn5 = nullptr; // "Send to Excel"
    QPushButton* BitBtn2 = nullptr; // "Print Training Class Labels"
    QPushButton* BitBtn9 = nullptr; // "Create E-mail List"
    QPushButton* BitBtn7 = nullptr; // "Add a Person to this Class"
    QPushButton* SpeedButton2 = nullptr; // delete the current attendee
    QPushButton* SpeedButton1 = nullptr; // phase-1 update
    TLcComboBox* cxTitle = nullptr;
    QLineEdit* edAttendeesCount = nullptr;
    QPushButton* BitBtn3 = nullptr; // "Duplicate a Name/Address"
    QPushButton* SpeedButton3 = nullptr; // "Copy This Person to a Different Class"
    DbGrid* grAttendees = nullptr;
    DbGrid* gridAllTrainingClasses = nullptr;
    DbGrid* gridAllTrainees = nullptr;

    void BitBtn1Click();
    void BitBtn8Click();
    void BitBtn7Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void cxTitleChange();
    void BitBtn3Click();
    void SpeedButton3Click();
    void grAttendeesCellDblClick();
    void gridAllTrainingClassesDblClick();
    void gridAllTraineesDblClick();
    void PageControl1Change();
    // The four outputs (TrainingClassOutput.cpp).
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn2Click();
    void BitBtn9Click();

    // The number of listed attendees into "# Attendees".
    void showCount();
    // The class list read again (its counts current), the same class kept in front.
    void rereadClasses();
    // Both attendee lists and the classes read again, rows being typed kept.
    void rereadLists();
    // The leader's name of the current class.
    QString classLeader() const;
    // The e-mail text of the listed attendees.
    QString emailListText();

protected:
    void closeScreen() override;

private:
    class CountView;
    CountView* countView_ = nullptr;
    QWidget* buildInfoPage();
    QWidget* buildAllClassesPage();
    QWidget* buildAllTraineesPage();
    void openEditor(bool editMode, const AttendeeFields& fields, int titleId);
    void reopenAttendees(int locateId);
    int classId() const;
    void settleClass();
    bool rereading_ = false;
    bool switchingBack_ = false;
    int shownPage_ = 0;
};

// The open training screen; empty while it is closed.
inline constinit TTrainingClassesFrm*& TrainingClassesFrm = TTrainingClassesFrm::instanceVariable();
