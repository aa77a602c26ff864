#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QPushButton;

namespace vantrel {

class EditorViewModel;
class WelcomeDemoPane;

// The welcome sheet, shown over the main window at the first launch and on "Show Welcome": a
// live flare over the demonstration photo that follows the pointer, and three ways into work:
// start with the demonstration photo, open a photo of one's own (the default, Return), or skip.
// Every way out closes the sheet (its presenter then clears the engine's flag); the sheet does
// not touch the "hasSeenWelcome" setting. The live flare's pane is named "pane".
class WelcomeView : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 640;

    explicit WelcomeView(EditorViewModel &model, QWidget *parent = nullptr);

    // The demonstration photo, read on first use and kept for the process (also when the read
    // failed: a missing or unreadable photo gives a null image and is not tried again).
    static const QImage &demoImage();

    static QString titleText();
    static QString bodyText();
    static QString startText();
    static QString openText();
    static QString skipText();

private:
    // Loads the demonstration photo when the editor holds no flares (a photo without flares
    // is replaced), then closes; with flares, or without the photo, it only closes.
    void startWithDemo();
    // Closes first; the open panel runs on a later turn of the event loop, once the sheet is
    // gone.
    void openPhoto();

    EditorViewModel &m_model;
    WelcomeDemoPane *m_pane = nullptr;
};

} // namespace vantrel
