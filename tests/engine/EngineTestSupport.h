#pragma once

// Shared by the engine tests: a scripted stand-in for the desktop and a counter of signals.

#include "TemporaryPresetRegistry.h"
#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"
#include "model/FlarePreset.h"

#include <QObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel::test {

// Answers every desktop request from fields the test sets, and records what was asked.
class FakeDesktopServices : public DesktopServices {
public:
    QString photoFile;             // empty: the user cancels the panel
    QStringList clipboardFiles;    // image files on the clipboard, in order
    QImage clipboardData;          // image data on the clipboard
    Status clipboardFailure;       // why image data on the clipboard could not be read
    int beeps = 0;
    int photoPanels = 0;
    QList<QUrl> openedUrls;
    std::optional<SaveTarget> exportTarget;              // none: the user cancels the save panel
    QList<std::pair<QString, ImageFormat>> exportPanels; // suggested name and first format, per panel
    QStringList presetFiles;                             // empty: the user cancels
    QImage clipboardOut;
    QByteArray clipboardPng; // the encoded bytes handed over with clipboardOut
    int clipboardWrites = 0;
    int busyDepth = 0;
    int busyPeriods = 0;

    QString choosePhotoFile() override
    {
        ++photoPanels;
        return photoFile;
    }
    QStringList clipboardImageFiles() override { return clipboardFiles; }
    QImage clipboardImage() override { return clipboardData; }
    QImage readClipboardImage(Status &why) override
    {
        why = clipboardFailure;
        return clipboardData;
    }
    void beep() override { ++beeps; }
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
    std::optional<SaveTarget> chooseExportFile(const QString &suggestedName, ImageFormat format) override
    {
        exportPanels.append({suggestedName, format});
        return exportTarget;
    }
    QStringList choosePresetFiles() override { return presetFiles; }
    void setClipboardImage(const QImage &image) override
    {
        clipboardOut = image;
        ++clipboardWrites;
    }
    void setClipboardEncodedImage(const QImage &image, const QByteArray &png) override
    {
        clipboardPng = png;
        setClipboardImage(image);
    }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        busyPeriods += busy ? 1 : 0;
    }
};

// Counts the emissions of one signal of the engine.
class SignalCounter {
public:
    template <typename Signal>
    SignalCounter(EditorViewModel &engine, Signal signal)
        : m_receiver(std::make_unique<QObject>())
    {
        QObject::connect(&engine, signal, m_receiver.get(), [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    std::unique_ptr<QObject> m_receiver;
    int m_count = 0;
};

// Every engine test starts from empty settings and a registry of its own: no user presets and
// no overrides.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).clear();
        engine = std::make_unique<EditorViewModel>(presets.registry, services);
    }

    TemporaryPresetRegistry presets;
    FakeDesktopServices services;
    std::unique_ptr<EditorViewModel> engine;
};

} // namespace vantrel::test
