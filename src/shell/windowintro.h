#pragma once
// The splash window: the projector picture with the product name, the version, the slogan and the
// notice text. It stands for the time of its timer, then closes itself and tells the start-up that the
// splash time is over.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

class WindowIntro : public QWidget {
    Q_OBJECT
public:
    explicit WindowIntro(QWidget* parent = nullptr);

    QLabel* LabelTitle = nullptr;
    QTimer* TimerIntro = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelSlogan = nullptr;
    QLabel* LabelC = nullptr;
    QLabel* LabelCopyright = nullptr;

    // The action of TimerIntro: closes the window, marks the splash time as over and joins the start-up.
    void TimerIntroAction();

    // The version line: "Version " + the version text, then " (Beta)" for a beta stage and " DEBUG" in
    // debug mode.
    static QString versionLine(const QString& versionText, qint64 stageCode, bool debug);

    // The projector picture of the application's resources, loaded once.
    static const QPixmap& projector();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void opening();
};
