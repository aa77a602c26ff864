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
namespace AppSettings {

inline constexpr QLatin1StringView kHasSeenWelcome{"hasSeenWelcome"};
inline constexpr QLatin1StringView kSkipReplaceConfirm{"skipReplaceConfirm"};
inline constexpr QLatin1StringView kDefaultCanvasWidth{"defaultCanvasWidth"};
inline constexpr QLatin1StringView kDefaultCanvasHeight{"defaultCanvasHeight"};
inline constexpr QLatin1StringView kExportLastFormat{"export.lastFormat"};
inline constexpr QLatin1StringView kCollapsedCategories{"sidebar.collapsedCategories"};
// The folder each file dialog was last confirmed in.
inline constexpr QLatin1StringView kPhotoFolder{"folders.openPhoto"};
inline constexpr QLatin1StringView kExportFolder{"folders.export"};
inline constexpr QLatin1StringView kPresetFolder{"folders.importPresets"};

// The settings file: "Vantrel/Vantrel.conf" in the user's configuration folder.
QString filePath();

inline constexpr int kDefaultWidth = 1920;
inline constexpr int kDefaultHeight = 1080;

// The welcome sheet has been shown (default false).
bool hasSeenWelcome();
void setHasSeenWelcome(bool seen);
// A pasted or dropped photo replaces the current one without asking (default false).
bool skipReplaceConfirm();
void setSkipReplaceConfirm(bool skip);
// The prefilled size of a new blank image (defaults 1920 × 1080).
int defaultCanvasWidth();
void setDefaultCanvasWidth(int width);
int defaultCanvasHeight();
void setDefaultCanvasHeight(int height);
// The export format last confirmed: the stored text (a type's settings text in
// ExportFormat; anything else, or nothing, means PNG), empty when absent.
QString exportLastFormat();
void setExportLastFormat(const QString &format);
// The collapsed sidebar categories, sorted and joined by "|" (default empty).
QString collapsedCategories();
void setCollapsedCategories(const QString &categories);

// Where the main window was left, so the next launch opens it there.
inline constexpr QLatin1StringView kWindowGeometry{"window.geometry"};
inline constexpr QLatin1StringView kWindowMaximized{"window.maximized"};
inline constexpr QLatin1StringView kSidebarScrollPosition{"sidebar.scrollPosition"};
// The window's normal (not maximised) frame-less geometry; an invalid rectangle when none
// was stored.
QRect windowGeometry();
void setWindowGeometry(const QRect &geometry);
// The window was maximised (default false).
bool windowMaximized();
void setWindowMaximized(bool maximized);
// How far the preset sidebar was scrolled down, in points (default 0).
int sidebarScrollPosition();
void setSidebarScrollPosition(int position);
// The folder a file dialog (one of the folder keys) starts in: the one last used for it
// while it exists and may be listed; when it is gone, closed to the user or under /proc,
// /sys or /dev, the Pictures folder (else home). Empty when none was used yet.
QString lastFolder(QLatin1StringView key);
void setLastFolder(QLatin1StringView key, const QString &folder);
} // namespace AppSettings

} // namespace vantrel
