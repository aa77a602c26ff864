/*
 * Tests the desktop side of the editor against real Qt objects: what is read from and put on the
 * clipboard, which files the dialogs offer and accept, the folder they start in, and the busy
 * cursor. Calls that open a modal dialog do not return until it closes, so a timer started
 * beforehand finds the dialog from inside its event loop, types, confirms or answers, and lets the
 * call return. Files live in a temporary folder made for each test. The clipboard, the cursor and
 * the stored folders are shared by the whole process, so the order of steps within a test matters.
 */
#include "workspace/QtDesktopServices.h"
#include "model/ImageReader.h"
#include "workspace/EditorCanvasView.h"

#include "TestSupport.h"
#include "engine/AppSettings.h"
#include "workspace/ExportFileDialog.h"
#include "workspace/FileDialog.h"
#include "workspace/SaveFormatAccessory.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vantrel;

namespace {

class QtDesktopServicesTest : public ::testing::Test {
protected:
    // The clipboard outlives a single test, so it is emptied here; otherwise an image left by one
    // test could be read by the next.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QGuiApplication::clipboard()->clear();
    }

    // Returns the full path. The QFile closes when it leaves scope, so the bytes are written out
    // by the time the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The format is fixed to PNG whatever the name says, which lets a test make a real picture
    // called "photo.txt".
    QString writeImage(const QString &name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QtDesktopServices services;
    QTemporaryDir folder;
};

TEST_F(QtDesktopServicesTest, ClipboardFilesAreJudgedByTheirContent)
{
    const QString photo = writeImage(QStringLiteral("photo.png"), {8, 6});
    const QString disguised = writeImage(QStringLiteral("photo.txt"), {4, 4});
    const QString fake = writeFile(QStringLiteral("fake.png"), "plain words, no pixels");
    auto *mime = new QMimeData;
    // Five entries, two of them pictures. The text called "fake.png", the web address and the
    // folder drop out, the PNG called "photo.txt" stays, and the survivors keep the clipboard's
    // order.
    mime->setUrls({QUrl::fromLocalFile(fake), QUrl::fromLocalFile(photo),
                   QUrl(QStringLiteral("https://example.org/a.png")), QUrl::fromLocalFile(folder.path()),
                   QUrl::fromLocalFile(disguised)});
    // The clipboard takes ownership of the mime data, so it is allocated with new and never
    // deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(services.clipboardImageFiles(), QStringList({photo, disguised}));
}

TEST_F(QtDesktopServicesTest, ClipboardImageDataIsRead)
{
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(services.clipboardImage().size(), QSize(12, 7));

    // The second way a picture can arrive: no image object, only encoded bytes under "image/png".
    // Its size differs from the first picture's, so a result left over from that one would not
    // pass.
    auto *encoded = new QMimeData;
    QByteArray png;
    {
        QFile file(writeImage(QStringLiteral("bytes.png"), {5, 3}));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    encoded->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(encoded);
    EXPECT_EQ(services.clipboardImage().size(), QSize(5, 3));
}

TEST_F(QtDesktopServicesTest, TextOnlyClipboardOffersNoPhoto)
{
    // The text looks like a path to a picture, but text is not taken for a file: only URLs count
    // as files.
    QGuiApplication::clipboard()->setText(QStringLiteral("/tmp/photo.png"));
    EXPECT_TRUE(services.clipboardImageFiles().isEmpty());
    EXPECT_TRUE(services.clipboardImage().isNull());

    auto *garbage = new QMimeData;
    // The declared type promises a PNG that the bytes do not hold, and the result must be a null
    // image.
    garbage->setData(QStringLiteral("image/png"), "truncated");
    QGuiApplication::clipboard()->setMimeData(garbage);
    EXPECT_TRUE(services.clipboardImage().isNull());
}

namespace {

// Another program's clipboard as the platform presents it: encoded bytes, and an imageData()
// that decodes them with QImage::fromData, whatever they declare.
class ForeignImageData : public QMimeData {
public:
    explicit ForeignImageData(QByteArray gif)
        : m_gif(std::move(gif))
    {
    }
    // Counts the requests that made this object decode its bytes itself.
    int decodes = 0;

protected:
    // Offers the bytes and also Qt's own name for a ready image object, the format that
    // QMimeData::imageData() asks for. Without the second entry a reader would have no reason to
    // try the other route.
    QStringList formats() const override
    {
        return {QStringLiteral("image/gif"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString &format) const override { return formats().contains(format); }
    QVariant retrieveData(const QString &format, QMetaType) const override
    {
        if (format == QLatin1String("image/gif"))
            return m_gif;
        if (format == QLatin1String("application/x-qt-image")) {
            // retrieveData() is const by its base class, yet the count has to change. The cast is
            // allowed because the object itself is created non-const.
            ++const_cast<ForeignImageData *>(this)->decodes;
            return QImage::fromData(m_gif);
        }
        return {};
    }

private:
    QByteArray m_gif;
};

} // namespace

// Pasted bytes another program offers go only through the photo reader: when it refuses them,
// the platform's own decoder is never asked, and the reason is given.
TEST_F(QtDesktopServicesTest, RefusedForeignImageDataIsNotDecodedAnotherWay)
{
    // 35 bytes declaring a 16000 x 16000 GIF.
    QByteArray gif("GIF89a\x80\x3e\x80\x3e\0\0\0,\0\0\0\0\x80\x3e\x80\x3e\0\x02\x02\x4c\x01\0;", 29);
    // The clipboard owns the object from the next line on. The plain pointer stays usable as long
    // as nothing else is put on the clipboard, which is why the count can be read at the end.
    auto *foreign = new ForeignImageData(gif);
    QGuiApplication::clipboard()->setMimeData(foreign);
    Status why;
    EXPECT_TRUE(services.readClipboardImage(why).isNull());
    EXPECT_FALSE(why.ok);
    EXPECT_TRUE(services.clipboardImage().isNull());
    // Checked after both ways of reading, so neither readClipboardImage() nor clipboardImage() may
    // have fallen back on the object's own decoding.
    EXPECT_EQ(foreign->decodes, 0);
}

TEST_F(QtDesktopServicesTest, RenderedImageGoesOnTheClipboardAsPngBytesEncodedOnce)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(200, 120, 40, 255));
    // One half-transparent pixel among opaque ones: it would come back changed if the alpha
    // channel were dropped on the way through PNG.
    image.setPixelColor(3, 4, QColor(10, 20, 30, 128));
    services.setClipboardImage(image);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_FALSE(mime->hasText()) << "the old content is replaced";
    // No image object for the platform to encode again at each paste: only the bytes.
    EXPECT_EQ(mime->formats(), QStringList({QStringLiteral("image/png")}));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(mime->data(QStringLiteral("image/png")), "PNG"));
    // QImage's comparison also looks at the pixel format, and the PNG reader picks its own, so the
    // decoded picture is converted to the format of the original first.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(services.clipboardImage().size(), QSize(40, 30)) << "pasting here reads it back";
}

// Runs the export dialog: types `typed` into its name field and confirms; answers a replace
// question with `replace` (the dialog, still open after a "No", is then cancelled). The
// questions asked are added to `questions`.
std::optional<DesktopServices::SaveTarget> runExportDialog(QtDesktopServices &services, const QString &typed,
                                                           DesktopServices::ImageFormat format, bool replace,
                                                           QStringList &questions)
{
    // 0 means the name has still to be typed, 1 that it was confirmed, 2 that the dialog was
    // cancelled. The steps must not repeat, as the timer keeps firing while the dialog is open.
    int stage = 0;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The topmost modal window: while a replace question is open this is the question, and the
        // file dialog comes back only after it has been answered.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Noted before the button is clicked, since a later tick uses the list to tell that a
            // question has been asked.
            questions.append(box->text());
            for (QAbstractButton *button : box->buttons()) {
                const QMessageBox::ButtonRole role = box->buttonRole(button);
                // Buttons are found by role and not by their text: the destructive one replaces
                // the file, the rejecting one declines.
                if (role == (replace ? QMessageBox::DestructiveRole : QMessageBox::RejectRole)) {
                    button->click();
                    break;
                }
            }
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (stage == 0) {
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                edit->setText(typed);
                // Confirmed from outside this timer, so the timer can answer a question the
                // confirmation opens.
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
                stage = 1;
            } else if (stage == 1 && !questions.isEmpty()) {
                // The dialog is in front again although a question was answered, so the answer was
                // "No" and it would wait for ever. This test relies on `questions` being empty
                // when the function is called; an older entry would cancel the dialog too early.
                dialog->reject();
                stage = 2;
            }
        }
    });
    driver.start();
    // Blocks until the dialog closes. The timer and the variables its lambda refers to are locals,
    // so they live exactly as long as they are needed. The suggested name is replaced by `typed`.
    return services.chooseExportFile(QStringLiteral("vantrel_0.png"), format);
}

TEST_F(QtDesktopServicesTest, ExportDialogAsksAboutTheFileThatWillBeWritten)
{
    using ImageFormat = DesktopServices::ImageFormat;
    // These four exist beforehand, so a question is due just when the final name is one of them.
    for (const char *name : {"shot.tiff.png", "shot.png", "fresh.tiff", "photo.jpg.jpg"})
        writeFile(QString::fromLatin1(name), "an older picture");
    // The extension is added before the check for an existing file. "shot.tiff" saved as PNG
    // becomes "shot.tiff.png", which exists and is asked about, while "fresh.tiff" becomes
    // "fresh.tiff.png", which is new, although a file "fresh.tiff" is there.
    const struct {
        const char *typed;
        ImageFormat format;
        bool replace;
        const char *written;  // nullptr: cancelled
        const char *question; // the file asked about, or nullptr for no question
    } cases[] = {
        {"shot.tiff", ImageFormat::png, false, nullptr, "shot.tiff.png"},
        {"shot.tiff", ImageFormat::png, true, "shot.tiff.png", "shot.tiff.png"},
        {"shot", ImageFormat::png, true, "shot.png", "shot.png"},
        {"fresh.tiff", ImageFormat::png, true, "fresh.tiff.png", nullptr},
        {"photo.jpg", ImageFormat::jpeg, false, "photo.jpg", nullptr},
        {"photo.jpg.jpg", ImageFormat::jpeg, false, nullptr, "photo.jpg.jpg"},
        // A typed extension of a type we write chooses that type; the question covers that file.
        {"new.png", ImageFormat::jpeg, true, "new.png", nullptr},
        {"shot.png", ImageFormat::jpeg, false, nullptr, "shot.png"},
        {"upper.JPEG", ImageFormat::png, true, "upper.JPEG", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList questions;
        const auto target =
            runExportDialog(services, folder.filePath(QString::fromLatin1(c.typed)), c.format, c.replace, questions);
        if (c.question) {
            ASSERT_EQ(questions.size(), 1);
            // The closing quote and the space belong to the comparison, so a longer name that
            // merely begins with the expected one does not match.
            EXPECT_TRUE(questions.constFirst().startsWith(QStringLiteral("“") + QString::fromLatin1(c.question) +
                                                          QStringLiteral("” ")))
                << qPrintable(questions.constFirst());
        } else {
            EXPECT_TRUE(questions.isEmpty()) << qPrintable(questions.join(QLatin1Char('|')));
        }
        if (c.written) {
            ASSERT_TRUE(target);
            EXPECT_EQ(target->path, folder.filePath(QString::fromLatin1(c.written)));
            // The format has to agree with the extension of the returned path: "new.png" typed in
            // a JPEG dialog comes back as PNG. The format passed in counts only when the name
            // settles nothing.
            EXPECT_EQ(target->format, SaveFormatAccessory::formatNamedBy(target->path).value_or(c.format));
        } else if (c.question) {
            EXPECT_FALSE(target);
        }
    }
}

TEST_F(QtDesktopServicesTest, TheReplaceQuestionIsTheProgramsOwnAlert)
{
    const QString taken = writeFile(QStringLiteral("taken.png"), "an older picture");
    bool asked = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, replace, byDefault;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The alert may still be there at the next tick. Only its first sight is recorded and
        // answered.
        if (!box || asked)
            return;
        asked = true;
        icon = box->icon();
        title = box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                replace = button->text();
        }
        byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Escape takes the way out that keeps the file, so what follows can check that the dialog
        // survives a refusal.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    driver.start();
    ExportFileDialog dialog(nullptr, QStringLiteral("taken.png"), DesktopServices::ImageFormat::png);
    dialog.setDirectory(folder.path());
    dialog.selectFile(taken);
    // Shown rather than executed, so control comes back here and accept() can be called directly.
    // The timer then runs inside the waits.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }));
    // The program's alert: no warning triangle, a destructive "Replace" that Return does not choose.
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(title, QStringLiteral("“taken.png” already exists. Do you want to replace it?"));
    EXPECT_EQ(replace, QStringLiteral("Replace"));
    EXPECT_EQ(byDefault, QStringLiteral("Cancel"));
    // The answer has had its effect once the alert is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.findChild<QMessageBox *>() == nullptr; }));
    EXPECT_TRUE(dialog.isVisible()) << "kept open to choose another name";
    // Still 0, which is not QDialog::Accepted: declining to replace did not confirm the dialog.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(QtDesktopServicesTest, OpenDialogAndDropsOfferEveryFormatTheReaderReads)
{
    // One list: a photo that opens by name, drop or command line is not hidden in the dialog.
    const QString filter = QtDesktopServices::photoFileFilter();
    for (const char *extension : {"jpg", "jpeg", "png", "heic", "heif", "tif", "tiff", "webp", "gif", "bmp"}) {
        const QString lower = QString::fromLatin1(extension);
        EXPECT_TRUE(ImageReader::photoExtensions().contains(lower)) << extension;
        // The character after the extension is part of the match, a space or the closing bracket.
        // Without it "*.tif" would be found inside "*.tiff" even if it were not listed.
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + lower + QLatin1Char(' ')) ||
                    filter.contains(QStringLiteral("*.") + lower + QLatin1Char(')')))
            << extension;
        EXPECT_TRUE(EditorCanvasView::imageExtensions().contains(lower)) << extension;
    }
}

// Each extension is listed once, and names match it in either case ("IMG_1.JPG").
TEST_F(QtDesktopServicesTest, TheOpenFiltersListEachExtensionOnceAndMatchEitherCase)
{
    for (const QString &filter : {QtDesktopServices::photoFileFilter(), QtDesktopServices::presetFileFilter()}) {
        SCOPED_TRACE(filter.toStdString());
        // Takes what follows the first opening bracket and drops the closing one, so "Name (*.a
        // *.b)" becomes "*.a *.b".
        const QString patterns = filter.section(QLatin1Char('('), 1).chopped(1);
        // Lowercased before counting, so "*.jpg" and "*.JPG" would count as the same extension
        // listed twice.
        const QStringList listed = patterns.toLower().split(QLatin1Char(' '));
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    }
    // Upper, lower and mixed case, plus a text file that neither filter may show.
    for (const char *name : {"IMG_1.JPG", "b.png", "c.Heic", "notes.txt", "look.FLARE"})
        writeFile(QString::fromLatin1(name), "x");
    const struct {
        QString filter;
        QStringList shown;
    } cases[] = {
        {QtDesktopServices::photoFileFilter(), {"b.png", "c.Heic", "IMG_1.JPG"}},
        {QtDesktopServices::presetFileFilter(), {"look.FLARE"}},
    };
    for (const auto &c : cases) {
        FileDialog dialog(nullptr, QStringLiteral("Open"), folder.path());
        dialog.setNameFilter(c.filter);
        dialog.show();
        auto *model = dialog.findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        const QModelIndex root = model->index(folder.path());
        // QFileSystemModel reads a folder in the background, so its rows arrive some time after
        // show(). Waiting for the expected number also covers the filtering: three of the five
        // files for photos, one for presets.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == c.shown.size(); })) << model->rowCount(root);
        QStringList shown;
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->fileName(model->index(row, 0, root));
        // The model's order is not what is tested. Sorting without regard to case gives the order
        // in which the expected names are written.
        shown.sort(Qt::CaseInsensitive);
        EXPECT_EQ(shown.join(QLatin1Char('|')), c.shown.join(QLatin1Char('|')));
    }
}

TEST_F(QtDesktopServicesTest, BusyCursorNests)
{
    services.setBusy(true);
    // Two starts need two ends: after the first setBusy(false) the wait cursor must still be
    // there, and only the second one removes it.
    services.setBusy(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    services.setBusy(false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    services.setBusy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

TEST_F(QtDesktopServicesTest, EachFileDialogStartsInTheFolderLastUsedForIt)
{
    QDir(folder.path()).mkpath(QStringLiteral("exports"));
    QDir(folder.path()).mkpath(QStringLiteral("photos"));
    const QString exports = folder.filePath(QStringLiteral("exports"));
    const QString photo = writeImage(QStringLiteral("photos/IMG_1.png"), {4, 4});
    QStringList questions;
    ASSERT_TRUE(runExportDialog(services, exports + QStringLiteral("/first.png"), DesktopServices::ImageFormat::png,
                                true, questions));
    // Choosing a name remembers nothing: the engine keeps the folder once the file is written
    // there, so a failed write never becomes the next dialog's folder.
    EXPECT_TRUE(AppSettings::lastFolder(AppSettings::kExportFolder).isEmpty());
    // Stands in for the engine's part after a successful write, so that the next export dialog has
    // a folder to start in.
    AppSettings::setLastFolder(AppSettings::kExportFolder, exports);
    {
        ExportFileDialog next(nullptr, QStringLiteral("b.png"), DesktopServices::ImageFormat::png);
        EXPECT_EQ(QDir(next.directory()).absolutePath(), exports);
    }

    // The open dialog: chosen once, the next one starts in that folder (also after a restart,
    // as the folder is stored in the settings).
    QString shownFolder;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Read before the path is typed. The variable is overwritten at each tick, so after
            // the second call it holds the folder in which that dialog was open.
            shownFolder = dialog->directory().absolutePath();
            // Typed into the name field, as a person would: selectFile() leaves a focused field alone.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return;
            edit->setText(photo);
            // QFileDialog::accept() is protected, but it is a slot and can be called by name
            // through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    driver.start();
    EXPECT_EQ(services.choosePhotoFile(), photo);
    // Unlike the export dialog, choosing a photo stores its folder at once, as there is no later
    // write to wait for.
    EXPECT_EQ(AppSettings::lastFolder(AppSettings::kPhotoFolder), folder.filePath(QStringLiteral("photos")));
    // The second call is the one that matters for the starting folder: its dialog has to open in
    // "photos", which the first call stored.
    EXPECT_EQ(services.choosePhotoFile(), photo);
    EXPECT_EQ(shownFolder, folder.filePath(QStringLiteral("photos")));
    EXPECT_EQ(AppSettings::lastFolder(AppSettings::kExportFolder), exports) << "each dialog keeps its own";
}

TEST_F(QtDesktopServicesTest, TheExportDialogSaysWhenANameIsTooLongForTheFileSystem)
{
    ExportFileDialog dialog(nullptr, QStringLiteral("a.png"), DesktopServices::ImageFormat::png);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    auto *reason = dialog.findChild<QLabel *>(QStringLiteral("nameProblem"));
    ASSERT_NE(reason, nullptr) << "the dialog has no place to say why a name is refused";
    const QString tooLong = QStringLiteral("The name is too long.");
    // The limit is 255 bytes for the final name, extension included. 251 letters and ".png" make
    // exactly 255 and pass; 255 letters alone become 259 once ".png" is added. A name ending in
    // ".jpeg" gets nothing added, so 250 and 5 fit. 130 letters of two bytes each make 264 bytes,
    // though only 134 characters. For a path, the last part is what counts.
    const struct {
        const char *what;
        QString name;
        bool refused;
    } cases[] = {
        {"304 bytes", QString(300, QLatin1Char('a')) + QStringLiteral(".png"), true},
        {"255 bytes", QString(251, QLatin1Char('a')) + QStringLiteral(".png"), false},
        {"255 bytes typed, 259 with the extension", QString(255, QLatin1Char('a')), true},
        {"JPEG named by its extension", QString(250, QLatin1Char('a')) + QStringLiteral(".jpeg"), false},
        // Qt's dialog counts characters; the file system counts bytes.
        {"130 two-byte letters", QString(130, QChar(0xe9)) + QStringLiteral(".png"), true},
        {"a path to a long name", folder.filePath(QString(260, QLatin1Char('b'))), true},
        {"an ordinary name", QStringLiteral("photo.png"), false},
    };
    for (const auto &c : cases) {
        edit->setText(c.name);
        // The dialog has not been shown yet, so isVisible() would be false in every row.
        // isVisibleTo() tells whether the label would show along with the dialog.
        EXPECT_EQ(reason->isVisibleTo(&dialog), c.refused) << c.what;
        EXPECT_EQ(reason->text(), c.refused ? tooLong : QString()) << c.what;
    }

    // Confirming a refused name keeps the dialog open.
    dialog.show();
    edit->setText(QString(130, QChar(0xe9)) + QStringLiteral(".png"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The dialog is on screen by now, so this checks that the reason can really be seen, not just
    // that it is enabled.
    EXPECT_TRUE(reason->isVisible());
}

TEST_F(QtDesktopServicesTest, ARememberedFolderThatCannotBeListedIsNotWhereTheDialogsOpen)
{
    QDir(folder.path()).mkpath(QStringLiteral("locked"));
    const QString locked = folder.filePath(QStringLiteral("locked"));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Mirrors the expected fallback: the pictures folder if it exists, otherwise the home folder.
    const QString fallback = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    // Without the read permission the folder cannot be listed, and without the execute permission
    // it cannot be entered.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // Gives the permissions back when the test ends, also when an ASSERT leaves it early, so that
    // the temporary folder can be cleaned up afterwards.
    struct Restore {
        QString path;
        ~Restore()
        {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    } restore{locked};
    // A link that leads into /proc is judged by where it leads.
    const QString linkToProc = folder.filePath(QStringLiteral("kernel"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), linkToProc));
    // Root may list the locked folder: that row then says nothing.
    const bool mayListAll = ::access(QFile::encodeName(locked).constData(), R_OK | X_OK) == 0;
    // Three kinds of folder are turned down: one that cannot be read, one that no longer exists,
    // and the system's own trees under /proc, /sys and /dev, which do exist and may well be
    // listable.
    const struct {
        QString remembered;
        bool applies;
    } cases[] = {
        {locked, !mayListAll},
        {folder.filePath(QStringLiteral("gone")), true},
        {QStringLiteral("/proc"), true},
        {QStringLiteral("/proc/self/fd"), true},
        {QStringLiteral("/sys/kernel"), true},
        {QStringLiteral("/dev"), true},
        {linkToProc, true},
    };
    for (const auto &c : cases) {
        if (!c.applies)
            continue;
        SCOPED_TRACE(c.remembered.toStdString());
        AppSettings::setLastFolder(AppSettings::kExportFolder, c.remembered);
        // The stored value is judged when it is read: lastFolder() already answers with the
        // fallback, and the dialog opened below has to start in the same place.
        EXPECT_EQ(AppSettings::lastFolder(AppSettings::kExportFolder).toStdString(), fallback.toStdString());
        ExportFileDialog dialog(nullptr, QStringLiteral("b.png"), DesktopServices::ImageFormat::png);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath().toStdString(), QDir(fallback).absolutePath().toStdString());
    }
}
