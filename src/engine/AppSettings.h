#pragma once

#include <QLatin1StringView>
#include <QRect>
#include <QString>

namespace vantrel {

// The program's stored settings, in the INI file where QSettings keeps those of the organisation
// and application "Vantrel". Every reader goes through here so each key and its default exist
// exactly once. Values are read from and written to the file at once. The file is read only
// when it is a regular file (a link to one included) of at most a mebibyte, without ever
// waiting on a FIFO; anything else reads as no settings, so every value is its default. A
// change replaces the file whole (AtomicFile), and is dropped when something other than a
// regular file stands at the path.
class AppSettings {
public:
    AppSettings() = delete;

    static constexpr QLatin1StringView kHasSeenWelcome{"hasSeenWelcome"};
    static constexpr QLatin1StringView kSkipReplaceConfirm{"skipReplaceConfirm"};
    static constexpr QLatin1StringView kDefaultCanvasWidth{"defaultCanvasWidth"};
    static constexpr QLatin1StringView kDefaultCanvasHeight{"defaultCanvasHeight"};
    static constexpr QLatin1StringView kExportLastFormat{"export.lastFormat"};
    static constexpr QLatin1StringView kCollapsedCategories{"sidebar.collapsedCategories"};
    // The folder each file dialog was last confirmed in.
    static constexpr QLatin1StringView kPhotoFolder{"folders.openPhoto"};
    static constexpr QLatin1StringView kExportFolder{"folders.export"};
    static constexpr QLatin1StringView kPresetFolder{"folders.importPresets"};

    // The settings file: "Vantrel/Vantrel.conf" in the user's configuration folder.
    static QString filePath();

    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    // The welcome sheet has been shown (default false).
    static bool hasSeenWelcome();
    static void setHasSeenWelcome(bool seen);
    // A pasted or dropped photo replaces the current one without asking (default false).
    static bool skipReplaceConfirm();
    static void setSkipReplaceConfirm(bool skip);
    // The prefilled size of a new blank image (defaults 1920 × 1080).
    static int defaultCanvasWidth();
    static void setDefaultCanvasWidth(int width);
    static int defaultCanvasHeight();
    static void setDefaultCanvasHeight(int height);
    // The export format last confirmed: the stored text (a type's settings text in
    // ExportFormat; anything else, or nothing, means PNG), empty when absent.
    static QString exportLastFormat();
    static void setExportLastFormat(const QString &format);
    // The collapsed sidebar categories, sorted and joined by "|" (default empty).
    static QString collapsedCategories();
    static void setCollapsedCategories(const QString &categories);

    // Where the main window was left, so the next launch opens it there.
    static constexpr QLatin1StringView kWindowGeometry{"window.geometry"};
    static constexpr QLatin1StringView kWindowMaximized{"window.maximized"};
    static constexpr QLatin1StringView kSidebarScrollPosition{"sidebar.scrollPosition"};
    // The window's normal (not maximised) frame-less geometry; an invalid rectangle when none
    // was stored.
    static QRect windowGeometry();
    static void setWindowGeometry(const QRect &geometry);
    // The window was maximised (default false).
    static bool windowMaximized();
    static void setWindowMaximized(bool maximized);
    // How far the preset sidebar was scrolled down, in points (default 0).
    static int sidebarScrollPosition();
    static void setSidebarScrollPosition(int position);
    // The folder a file dialog (one of the folder keys) starts in: the one last used for it
    // while it exists and may be listed; when it is gone, closed to the user or under /proc,
    // /sys or /dev, the Pictures folder (else home). Empty when none was used yet.
    static QString lastFolder(QLatin1StringView key);
    static void setLastFolder(QLatin1StringView key, const QString &folder);
};

} // namespace vantrel
