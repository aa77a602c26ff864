// Builds the real main window offscreen at a fixed 1440 × 900, drives the engine into named
// states and writes one PNG per state, so a person (or a test) can look at every screen:
//
//   ui_snapshot OUTDIR [--scale 2] [--state NAME]...
//
// Settings and user presets go to a temporary folder, never the user's own. Exit status 1 when
// a state could not be drawn or Qt printed a warning while drawing it.

#include "designer/DesignerView.h"
#include "designer/ElementEditor.h"
#include "designer/ImagePickerSheet.h"
#include "designer/ImageTile.h"
#include "engine/AppSettings.h"
#include "engine/DesktopServices.h"
#include "engine/EditorViewModel.h"
#include "model/ImageReader.h"
#include "model/ProcessSetup.h"
#include "model/ResourcePaths.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetRegistry.h"
#include "render/PresetThumbnailCache.h"
#include "widgets/ApplicationTheme.h"
#include "widgets/ConfirmationAlert.h"
#include "widgets/DesignerSlider.h"
#include "workspace/CategoryHeader.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/ContentView.h"
#include "workspace/EditorCanvasView.h"
#include "workspace/EmptyStateView.h"
#include "workspace/ExportFileDialog.h"
#include "workspace/MainWindow.h"
#include "workspace/MenuCommands.h"
#include "workspace/NewCanvasSheet.h"
#include "workspace/PresetThumbnail.h"
#include "workspace/SettingsSheet.h"
#include "workspace/SidebarView.h"
#include "workspace/ToolbarView.h"
#include "workspace/WelcomeDemoPane.h"
#include "workspace/WelcomeView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vantrel;

namespace {

// Answers every desktop request as a user who cancels, without opening anything.
class QuietDesktopServices : public DesktopServices {
public:
    QString choosePhotoFile() override { return {}; }
    QStringList clipboardImageFiles() override { return {}; }
    QImage clipboardImage() override { return {}; }
    void beep() override {}
    void openUrl(const QUrl &) override {}
    std::optional<SaveTarget> chooseExportFile(const QString &, ImageFormat) override { return std::nullopt; }
    QStringList choosePresetFiles() override { return {}; }
    void setClipboardImage(const QImage &) override {}
    void setBusy(bool) override {}
};

int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform says it ignores size hints of dialogs: nothing of ours.
    // Nor can it raise a window (the image preview is raised as it opens), nor grab the
    // keyboard for an open menu.
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("support raise()")) ||
        message.contains(QLatin1String("grabbing the keyboard"))) {
        return;
    }
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
        std::fprintf(stderr, "qt: %s\n", qPrintable(message));
    }
}

// The one descendant of `parent` of type T named `name`, as the views name their controls. A
// missing or doubled one is a warning, which fails the state.
template <class T> T *named(const QObject *parent, const char *name)
{
    const QList<T *> found = parent ? parent->findChildren<T *>(QString::fromLatin1(name)) : QList<T *>();
    if (found.size() != 1) {
        qWarning("%lld objects named \"%s\", not one", static_cast<long long>(found.size()), name);
        return nullptr;
    }
    return found.front();
}

// The descendant named `name` that is open now (not hidden or closed since it was made), or null.
template <class T> T *namedOpen(const QObject *parent, const char *name)
{
    for (T *candidate : parent ? parent->findChildren<T *>(QString::fromLatin1(name)) : QList<T *>()) {
        if (!(candidate->isHidden() && candidate->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            return candidate;
        }
    }
    return nullptr;
}

// One running window with its engine, as a state sees it.
struct Scene {
    QuietDesktopServices services;
    // Each state starts with no user presets, whatever the states before it saved.
    QTemporaryDir presetFolder;
    PresetRegistry presets{presetFolder.filePath(QStringLiteral("Presets"))};
    std::unique_ptr<EditorViewModel> model;
    std::unique_ptr<MainWindow> window;

    ContentView &content() { return *window->content(); }
    QImage demoPhoto() { return ImageReader::readFile(ResourcePaths::demoPhotoPath()); }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        // Thumbnails are drawn in the background: wait for the sidebar's pictures.
        PresetThumbnailCache &thumbnails = content().sidebar()->thumbnailCache();
        for (int waited = 0; !thumbnails.isIdle() && waited < 10'000; waited += 10) {
            QTest::qWait(10);
        }
        QCoreApplication::processEvents();
    }
};

// The window and any sheet or alert open over it, each where it lies on the window (a sheet
// keeps itself centred on it), so what the window draws around a sheet (its shadow) lines up.
// Nothing dims the window: the program does not.
QImage capture(Scene &scene)
{
    scene.settle();
    QPixmap shot = scene.window->grab();
    QList<QDialog *> popups;
    QHash<QDialog *, QPoint> drawnAt;
    // A question asked over a dialog (the export dialog's replace alert) is drawn after it.
    QWidgetList tops = QApplication::topLevelWidgets();
    const auto depth = [](QWidget *top) {
        int owners = 0;
        for (QWidget *w = top->parentWidget(); w; w = w->parentWidget())
            owners += qobject_cast<QDialog *>(w->window()) && w->window() != top ? 1 : 0;
        return owners;
    };
    std::stable_sort(tops.begin(), tops.end(), [&](QWidget *a, QWidget *b) { return depth(a) < depth(b); });
    for (QWidget *top : tops) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || !dialog->isVisible()) {
            continue;
        }
        if (dialog->windowType() == Qt::Popup || dialog->windowType() == Qt::Tool) {
            popups.append(dialog);
            continue;
        }
        const QPixmap sheet = dialog->grab();
        QPainter painter(&shot);
        const QPoint at = dialog->geometry().topLeft() - scene.window->geometry().topLeft();
        painter.drawPixmap(at, sheet);
        drawnAt.insert(dialog, at);
    }
    // Open menus (the menu bar's, a context menu) lie over the window where they opened.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
            QPainter painter(&shot);
            painter.drawPixmap(menu->pos() - scene.window->pos(), menu->grab());
        }
    }
    // A popup opened from a sheet sits where it lies relative to that sheet.
    for (QDialog *popup : popups) {
        auto *owner = qobject_cast<QDialog *>(popup->parentWidget() ? popup->parentWidget()->window() : nullptr);
        QPoint at = popup->pos() - scene.window->pos();
        if (owner && drawnAt.contains(owner)) {
            at = popup->pos() - owner->pos() + drawnAt.value(owner);
        }
        QPainter painter(&shot);
        painter.drawPixmap(at, popup->grab());
    }
    return shot.toImage();
}

struct State {
    const char *name;
    std::function<void(Scene &)> setup;
};

void placeThreeFlares(Scene &scene)
{
    EditorViewModel &model = *scene.model;
    model.loadImage(scene.demoPhoto());
    model.addFlare(QStringLiteral("infinite1"), QPointF(0.3, 0.3));
    model.addFlare(QStringLiteral("nebula"), QPointF(0.7, 0.4));
    model.addFlare(QStringLiteral("fashionShoot"), QPointF(0.5, 0.6));
}

// The demo photo with five flares, the third selected: handles and crosshair on screen.
void placeFiveFlares(Scene &scene)
{
    EditorViewModel &model = *scene.model;
    model.loadImage(scene.demoPhoto());
    model.addFlare(QStringLiteral("infinite1"), QPointF(0.22, 0.25));
    model.addFlare(QStringLiteral("nebula"), QPointF(0.75, 0.3));
    model.addFlare(QStringLiteral("fashionShoot"), QPointF(0.45, 0.55));
    model.addFlare(QStringLiteral("skyMoon"), QPointF(0.85, 0.8));
    model.addFlare(QStringLiteral("infinite1"), QPointF(0.15, 0.75));
    model.setSelectedID(model.flares().at(2).id);
}

// A 1600 × 1000 blue sky, deeper at the top, with a few soft clouds; one flare selected on it
// and the optical centre away from its square.
void selectFlareOnSky(Scene &scene)
{
    QImage sky(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&sky);
    QLinearGradient gradient(0, 0, 0, sky.height());
    gradient.setColorAt(0, QColor(62, 120, 205));
    gradient.setColorAt(1, QColor(170, 206, 242));
    painter.fillRect(sky.rect(), gradient);
    painter.setPen(Qt::NoPen);
    for (const QRectF cloud : {QRectF(150, 620, 520, 150), QRectF(900, 180, 420, 110), QRectF(1050, 700, 380, 120)}) {
        QRadialGradient puff(cloud.center(), cloud.width() / 2);
        puff.setColorAt(0, QColor(255, 255, 255, 230));
        puff.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(puff);
        painter.drawEllipse(cloud);
    }
    painter.end();
    EditorViewModel &model = *scene.model;
    model.loadImage(sky);
    model.addFlare(QStringLiteral("infinite1"), QPointF(0.3, 0.35));
    model.setOpticalCenter(QPointF(0.72, 0.62));
    model.setSelectedID(model.flares().at(0).id);
}

// A user preset, listed after the built-in "Sci-Fi" presets.
FlarePreset addUserPreset(Scene &scene)
{
    FlarePreset preset = BuiltInCatalogue::presets().at(3);
    preset.id = QStringLiteral("myGoldenHour");
    preset.name = QStringLiteral("My Golden Hour");
    preset.category = QStringLiteral("Sci-Fi");
    scene.presets.userStore().save(preset);
    return preset;
}

// A user preset under design: one element muted, one solo, the hexGhosts element selected.
DesignerView *designUserPreset(Scene &scene)
{
    FlarePreset preset = scene.presets.resolve(QStringLiteral("nebula"));
    preset.id = QStringLiteral("myNebula");
    preset.name = QStringLiteral("My Nebula");
    preset.category = QStringLiteral("Mine");
    FlareElement chain = EditorViewModel::newElement(FlareElement::Kind::hexGhosts);
    chain.chainCount = 6;
    chain.chainOffset = 0.3;
    chain.size = 0.12;
    // A short list, so the selected element's editor is in view below it.
    preset.elements = preset.elements.mid(0, 5);
    preset.elements.insert(qMin<qsizetype>(2, preset.elements.size()), chain);
    scene.presets.userStore().save(preset);
    EditorViewModel &model = *scene.model;
    placeThreeFlares(scene);
    model.addFlare(preset.id, QPointF(0.62, 0.32));
    model.beginDesigning();
    const QList<FlareElement> elements = model.draft()->elements;
    model.setMutedElementIDs(QSet<QUuid>{elements.at(1).id});
    model.setSoloElementID(elements.at(3).id);
    model.setSelectedElementID(chain.id);
    return scene.window->findChild<DesignerView *>();
}

// The image picker of the selected element, searched for "glow", with the element's image one
// of the shown tiles.
ImagePickerSheet *openImagePicker(Scene &scene)
{
    DesignerView *view = designUserPreset(scene);
    const QList<FlareImageLibrary::ImageInfo> glows = ImagePickerSheet::filteredImages(QStringLiteral("glow"));
    if (auto binding = scene.model->elementBinding(*scene.model->selectedElementID()); binding && glows.size() > 2) {
        FlareElement element = binding->value();
        element.imageName = glows.at(2).fileName;
        binding->setValue(element);
    }
    ElementEditor *editor = namedOpen<ElementEditor>(view, "elementEditor");
    editor->openImagePicker();
    auto *picker = namedOpen<ImagePickerSheet>(editor->window(), "imagePicker");
    picker->setSearch(QStringLiteral("glow"));
    scene.settle();
    return picker;
}

// The designer open on a built-in preset ("Save" is for user presets only), scrolled to its
// bottom row.
void designBuiltIn(Scene &scene)
{
    placeThreeFlares(scene);
    scene.model->setSelectedID(scene.model->flares().at(1).id);
    scene.model->beginDesigning();
    scene.settle();
    if (auto *view = scene.window->findChild<DesignerView *>()) {
        if (auto *scroll = view->findChild<QScrollArea *>()) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        }
    }
}

// The crosshair with Alt held and the pointer away from it; pressed on it when `dragging`.
void holdCrosshair(Scene &scene, bool dragging)
{
    placeFiveFlares(scene);
    scene.settle();
    QTest::keyPress(scene.window.get(), Qt::Key_Alt, Qt::AltModifier);
    CenterCrosshair *crosshair =
        namedOpen<CenterCrosshair>(named<EditorCanvasView>(&scene.content(), "canvas"), "crosshair");
    if (crosshair && dragging) {
        const QPointF middle = QRectF(crosshair->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, middle, crosshair->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(crosshair, &press);
        const QPointF moved = middle + QPointF(30, 20);
        QMouseEvent move(QEvent::MouseMove, moved, crosshair->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                         Qt::AltModifier);
        QApplication::sendEvent(crosshair, &move);
    }
}

// Scrolls the sidebar so that the thumbnail of `presetID` is at the top of its view (or as far
// as the list goes) and waits for the thumbnails in view to be drawn.
void scrollSidebarTo(Scene &scene, const QString &presetID)
{
    scene.settle();
    SidebarView &sidebar = *scene.content().sidebar();
    if (PresetThumbnail *thumbnail = sidebar.thumbnail(presetID)) {
        QScrollArea &scroll = *sidebar.scrollArea();
        scroll.verticalScrollBar()->setValue(thumbnail->mapTo(scroll.widget(), QPoint(0, 0)).y() - 8);
    }
    scene.settle();
}

const QList<State> &states()
{
    static const QList<State> list{
        {"empty", [](Scene &) {}},
        {"photo-panel", [](Scene &scene) { scene.model->loadImage(scene.demoPhoto()); }},
        {"flare-selected",
         [](Scene &scene) {
             placeThreeFlares(scene);
             scene.model->setSelectedID(scene.model->flares().at(1).id);
         }},
        {"designing",
         [](Scene &scene) {
             // Scrolled just far enough for the chain section to be in view.
             DesignerView *view = designUserPreset(scene);
             scene.settle();
             auto *editor = namedOpen<ElementEditor>(view, "elementEditor");
             if (auto *scroll = view->findChild<QScrollArea *>(); scroll && editor) {
                 scroll->ensureWidgetVisible(named<QWidget>(editor, "chainSection"), 0, 16);
             }
         }},
        {"image-picker", [](Scene &scene) { openImagePicker(scene); }},
        {"image-preview",
         [](Scene &scene) {
             ImagePickerSheet *picker = openImagePicker(scene);
             const QList<FlareImageLibrary::ImageInfo> shown = picker->filteredImages();
             if (shown.size() > 4) {
                 picker->openPreview(shown.at(4).fileName);
             }
         }},
        {"save-as", [](Scene &scene) { designUserPreset(scene)->beginSaveAs(); }},
        {"welcome",
         [](Scene &scene) {
             scene.model->setShowingWelcome(true);
             // The pointer over the demonstration pane at (0.3, 0.3).
             if (auto *sheet = qobject_cast<WelcomeView *>(namedOpen<QDialog>(&scene.content(), "welcomeSheet"))) {
                 WelcomeDemoPane *pane = named<WelcomeDemoPane>(sheet, "pane");
                 const QPointF at(0.3 * pane->width(), 0.3 * pane->height());
                 QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                  Qt::NoModifier);
                 QCoreApplication::sendEvent(pane, &move);
             }
         }},
        {"new-canvas",
         [](Scene &scene) {
             scene.model->setShowingNewCanvas(true);
             // A custom width out of range: "Create" is disabled.
             if (auto *sheet = qobject_cast<NewCanvasSheet *>(namedOpen<QDialog>(&scene.content(), "newCanvasSheet"))) {
                 named<QLineEdit>(sheet, "widthField")->setText(QStringLiteral("20000"));
             }
         }},
        {"settings", [](Scene &scene) { scene.model->setShowingSettings(true); }},
        {"sidebar-collapsed",
         [](Scene &scene) {
             SidebarView::toggleCategory(QStringLiteral("Sun"));
             addUserPreset(scene);
             scene.model->setDraftRevision(scene.model->draftRevision() + 1);
             scene.settle();
             SidebarView &sidebar = *scene.content().sidebar();
             PresetThumbnail *mine = sidebar.thumbnail(QStringLiteral("myGoldenHour"));
             QScrollArea &scroll = *sidebar.scrollArea();
             scroll.verticalScrollBar()->setValue(mine->mapTo(scroll.widget(), QPoint(0, 0)).y() - 400);
             scene.settle();
             QTest::mouseMove(mine, QPoint(40, 30));
             if (!mine->isHovering()) {
                 // The offscreen platform does not always turn a move into an enter.
                 const QPointF local(40, 30);
                 QEnterEvent enter(local, local, mine->mapToGlobal(local));
                 QApplication::sendEvent(mine, &enter);
             }
             QTest::qWait(2 * PresetThumbnail::kHoverMs);
         }},
        {"delete-alert",
         [](Scene &scene) {
             const FlarePreset mine = addUserPreset(scene);
             scene.model->setDraftRevision(scene.model->draftRevision() + 1);
             scene.content().sidebar()->requestDelete(mine);
         }},
        {"paste-alert",
         [](Scene &scene) {
             placeThreeFlares(scene);
             QImage pasted(640, 480, QImage::Format_RGB32);
             pasted.fill(Qt::darkGray);
             scene.model->setPendingPastedImage(pasted);
         }},
        {"canvas-flares", [](Scene &scene) { placeFiveFlares(scene); }},
        {"canvas-alt",
         [](Scene &scene) {
             placeFiveFlares(scene);
             scene.settle();
             QTest::keyPress(scene.window.get(), Qt::Key_Alt, Qt::AltModifier);
             // The pointer resting on the marker.
             if (CenterCrosshair *crosshair =
                     namedOpen<CenterCrosshair>(named<EditorCanvasView>(&scene.content(), "canvas"), "crosshair")) {
                 const QPointF middle = QRectF(crosshair->rect()).center();
                 QEnterEvent enter(middle, middle, crosshair->mapToGlobal(middle));
                 QApplication::sendEvent(crosshair, &enter);
             }
         }},
        {"empty-targeted",
         [](Scene &scene) {
             EmptyStateView *empty = named<EditorCanvasView>(&scene.content(), "canvas")->emptyState();
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("photo.jpg")))});
             QDragEnterEvent enter(empty->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(empty, &enter);
         }},
        {"designer-bottom-row", [](Scene &scene) { designBuiltIn(scene); }},
        {"slider-typing",
         [](Scene &scene) {
             scene.model->loadImage(scene.demoPhoto());
             scene.settle();
             // A double-click on the first slider's read-out opens its typing field.
             for (QLabel *label : scene.window->findChildren<QLabel *>()) {
                 if (label->toolTip().startsWith(QLatin1String("Double-click")) && label->isVisible()) {
                     QTest::mouseDClick(label, Qt::LeftButton);
                     break;
                 }
             }
         }},
        {"file-menu",
         [](Scene &scene) {
             placeThreeFlares(scene);
             scene.settle();
             if (QMenuBar *bar = scene.window->menuBar(); bar && !bar->actions().isEmpty()) {
                 QAction *file = bar->actions().first();
                 bar->setActiveAction(file);
                 if (QMenu *menu = file->menu()) {
                     menu->popup(bar->mapToGlobal(bar->actionGeometry(file).bottomLeft()));
                 }
             }
         }},
        {"edit-menu",
         [](Scene &scene) {
             placeThreeFlares(scene);
             scene.settle();
             if (QMenuBar *bar = scene.window->menuBar(); bar && bar->actions().size() > 1) {
                 QAction *edit = bar->actions().at(1);
                 bar->setActiveAction(edit);
                 if (QMenu *menu = edit->menu()) {
                     menu->popup(bar->mapToGlobal(bar->actionGeometry(edit).bottomLeft()));
                 }
             }
         }},
        {"about", [](Scene &scene) { named<QAction>(scene.window.get(), "about")->trigger(); }},
        // A preset clicked while there is no photo: the empty canvas says what to do first.
        {"empty-needs-photo", [](Scene &scene) { scene.content().sidebar()->thumbnails().first()->activate(); }},
        {"replace-question",
         [](Scene &scene) {
             placeThreeFlares(scene);
             named<QAction>(scene.window.get(), "openPhoto")->trigger();
         }},
        {"new-canvas-create", [](Scene &scene) { scene.model->setShowingNewCanvas(true); }},
        {"crosshair-rest", [](Scene &scene) { holdCrosshair(scene, false); }},
        {"crosshair-drag", [](Scene &scene) { holdCrosshair(scene, true); }},
        // The thumbnails of the sun and sky presets, which show their sprites largest.
        {"sidebar-suns", [](Scene &scene) { scrollSidebarTo(scene, QStringLiteral("fashionShoot")); }},
        {"sidebar-sky", [](Scene &scene) { scrollSidebarTo(scene, QStringLiteral("skyRainbow3")); }},
        {"category-hover",
         [](Scene &scene) {
             scene.settle();
             const QList<CategoryHeader *> headers = scene.content().sidebar()->findChildren<CategoryHeader *>();
             if (!headers.isEmpty()) {
                 CategoryHeader *header = headers.first();
                 const QPointF at(40, 12);
                 QEnterEvent enter(at, at, header->mapToGlobal(at));
                 QApplication::sendEvent(header, &enter);
                 QTest::qWait(3 * CategoryHeader::kHoverMs);
             }
         }},
        {"preset-context-menu",
         [](Scene &scene) {
             addUserPreset(scene);
             scene.model->setDraftRevision(scene.model->draftRevision() + 1);
             scene.settle();
             SidebarView &sidebar = *scene.content().sidebar();
             if (PresetThumbnail *mine = sidebar.thumbnail(QStringLiteral("myGoldenHour"))) {
                 QScrollArea &scroll = *sidebar.scrollArea();
                 scroll.verticalScrollBar()->setValue(mine->mapTo(scroll.widget(), QPoint(0, 0)).y() - 400);
                 scene.settle();
                 const QPoint at(40, 30);
                 QContextMenuEvent event(QContextMenuEvent::Mouse, at, mine->mapToGlobal(at));
                 QApplication::sendEvent(mine, &event);
             }
         }},
        {"failure-alert",
         [](Scene &scene) {
             // A photo that cannot be opened, told by the alert the window shows for every failure.
             placeThreeFlares(scene);
             scene.model->openPhotoFile(QDir::temp().filePath(QStringLiteral("vantrel-missing/holiday.heic")));
         }},
        {"quit-question",
         [](Scene &scene) {
             // Closing with flares placed and not exported asks first.
             placeThreeFlares(scene);
             scene.window->close();
         }},
        {"export-dialog",
         [](Scene &scene) {
             placeThreeFlares(scene);
             auto *dialog = new ExportFileDialog(scene.window.get(), QStringLiteral("flares.png"),
                                                 DesktopServices::ImageFormat::png);
             dialog->setDirectory(QDir::tempPath());
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
         }},
        {"replace-alert",
         [](Scene &scene) {
             placeThreeFlares(scene);
             EditorCanvasView *canvas = named<EditorCanvasView>(&scene.content(), "canvas");
             const QUrl dropped = QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("dropped.png")));
             canvas->handleDrop({CanvasDropItem::photo(dropped)}, QPointF(10, 10), QSizeF(canvas->size()));
         }},
        {"export-running",
         [](Scene &scene) {
             // The toolbar as it is while a long export runs: Export held, the busy bar beside it.
             placeThreeFlares(scene);
             ToolbarView *toolbar = named<ToolbarView>(&scene.content(), "toolbar");
             named<QPushButton>(toolbar, "exportButton")->setEnabled(false);
             named<QProgressBar>(toolbar, "exportProgress")->show();
         }},
        // Sheets, alerts and the sprite preview stand apart from what lies beneath them.
        {"sheet-edge-empty", [](Scene &scene) { scene.model->setShowingWelcome(true); }},
        {"alert-over-bright",
         [](Scene &scene) {
             QImage bright(3000, 2000, QImage::Format_RGB32);
             bright.fill(QColor(236, 232, 222));
             scene.model->loadImage(bright);
             scene.model->addFlare(QStringLiteral("infinite1"), QPointF(0.4, 0.4));
             named<QAction>(scene.window.get(), "openPhoto")->trigger();
         }},
        {"preview-near-done",
         [](Scene &scene) {
             // The last tile of the top row, the one nearest "Done" and the search field.
             ImagePickerSheet *picker = openImagePicker(scene);
             ImageTile *nearest = nullptr;
             for (ImageTile *tile : picker->tiles()) {
                 if (tile->fileName() && (!nearest || tile->y() < nearest->y() ||
                                          (tile->y() == nearest->y() && tile->x() > nearest->x()))) {
                     nearest = tile;
                 }
             }
             if (nearest) {
                 QTest::mouseClick(nearest, Qt::RightButton, Qt::NoModifier, nearest->rect().center());
             }
         }},
        {"settings-tab-focus",
         [](Scene &scene) {
             scene.model->setShowingSettings(true);
             scene.settle();
             if (auto *sheet = qobject_cast<SettingsSheet *>(namedOpen<QDialog>(&scene.content(), "settingsSheet"))) {
                 QApplication::setActiveWindow(sheet);
                 named<QLineEdit>(sheet, "widthField")->setFocus(Qt::MouseFocusReason);
                 QTest::keyClick(named<QLineEdit>(sheet, "widthField"), Qt::Key_Tab);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
             }
         }},
        // The designer's title row and category menu, scrolled to the top.
        {"designer-title-row", [](Scene &scene) { designUserPreset(scene); }},
        // Export onto a file that is there already: the program's replace question.
        {"export-replace",
         [](Scene &scene) {
             placeThreeFlares(scene);
             const QString folder = QDir::temp().filePath(QStringLiteral("vantrel-snapshot-export"));
             QDir().mkpath(folder);
             QFile taken(QDir(folder).filePath(QStringLiteral("flares.png")));
             if (taken.open(QIODevice::WriteOnly))
                 taken.write("taken");
             taken.close();
             auto *dialog = new ExportFileDialog(scene.window.get(), QStringLiteral("flares.png"),
                                                 DesktopServices::ImageFormat::png);
             dialog->setDirectory(folder);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->show();
             scene.settle();
             dialog->accept();
         }},
        // The canvas overlays on the photo they vanished on: a blue sky with a few clouds.
        {"overlays-sky", [](Scene &scene) { selectFlareOnSky(scene); }},
        {"overlays-sky-alt",
         [](Scene &scene) {
             selectFlareOnSky(scene);
             scene.settle();
             QTest::keyPress(scene.window.get(), Qt::Key_Alt, Qt::AltModifier);
         }},
    };
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QString outDir;
    QString scale = QStringLiteral("1");
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--scale") && i + 1 < argc) {
            scale = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--state") && i + 1 < argc) {
            only.append(QString::fromLocal8Bit(argv[++i]));
        } else if (outDir.isEmpty()) {
            outDir = arg;
        } else {
            std::fprintf(stderr, "usage: ui_snapshot OUTDIR [--scale 2] [--state NAME]...\n");
            return 2;
        }
    }
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: ui_snapshot OUTDIR [--scale 2] [--state NAME]...\n");
        return 2;
    }

    // Before the application exists: the platform, the scale and a private home.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A screen that holds the window, as a desktop's does: popovers keep to the screen.
        QFile screens(QDir(home.path()).filePath(QStringLiteral("screens.json")));
        const int factor = std::max(1, scale.toInt());
        if (screens.open(QIODevice::WriteOnly)) {
            screens.write(QStringLiteral("{\"screens\": [{\"name\": \"probe\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                         "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                              .arg(1600 * factor)
                              .arg(1000 * factor)
                              .toUtf8());
            screens.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    qputenv("QT_SCALE_FACTOR", scale.toLatin1());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("VANTREL_DATA_DIR")) {
        const QString built = QDir(QString::fromLocal8Bit(VANTREL_BUILD_SHARE_DIR)).absolutePath();
        qputenv("VANTREL_DATA_DIR", built.toLocal8Bit());
    }

    QApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    ApplicationTheme::apply(app);
    QDir().mkpath(outDir);
    qInstallMessageHandler(countWarnings);

    int failures = 0;
    for (const State &state : states()) {
        const QString name = QString::fromLatin1(state.name);
        if (!only.isEmpty() && !only.contains(name)) {
            continue;
        }
        QSettings().clear();
        // Every state but the welcome sheet's own starts past the first launch.
        AppSettings::setHasSeenWelcome(name != QLatin1String("welcome"));
        g_warnings = 0;
        Scene scene;
        scene.model = std::make_unique<EditorViewModel>(scene.presets, scene.services);
        scene.window = std::make_unique<MainWindow>(*scene.model, scene.services);
        scene.window->resize(1440, 900);
        scene.window->show();
        if (!QTest::qWaitForWindowExposed(scene.window.get())) {
            std::fprintf(stderr, "%s: the window was not shown\n", state.name);
            ++failures;
            continue;
        }
        state.setup(scene);
        const QImage shot = capture(scene);
        const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
        if (shot.isNull() || !shot.save(path)) {
            std::fprintf(stderr, "%s: could not write %s\n", state.name, qPrintable(path));
            ++failures;
        } else if (g_warnings > 0) {
            std::fprintf(stderr, "%s: %d warnings while drawing\n", state.name, g_warnings);
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != scene.window.get()) {
                top->close();
            }
        }
        scene.window.reset();
        QCoreApplication::processEvents();
    }
    return failures == 0 ? 0 : 1;
}
