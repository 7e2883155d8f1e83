#pragma once
// "About "Quorvane" Software": the program's and the database's build numbers.
#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Reads DB_VERSION; a read error is raised to the caller's error box.
    explicit TAboutBox(QWidget* parent = nullptr);
    // The menu command: shown modally, freed when closed.
    static void Show();

    QLabel* VersionText = nullptr;
    QLabel* DBBuildText = nullptr;
};
