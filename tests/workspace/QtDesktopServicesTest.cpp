#include "workspace/QtDesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

class QtDesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QGuiApplication::clipboard()->clear();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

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
    mime->setUrls({QUrl::fromLocalFile(fake), QUrl::fromLocalFile(photo),
                   QUrl(QStringLiteral("https://example.org/a.png")), QUrl::fromLocalFile(folder.path()),
                   QUrl::fromLocalFile(disguised)});
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(services.clipboardImageFiles(), QStringList({photo, disguised}));
}

TEST_F(QtDesktopServicesTest, ClipboardImageDataIsRead)
{
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(services.clipboardImage().size(), QSize(12, 7));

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
    QGuiApplication::clipboard()->setText(QStringLiteral("/tmp/photo.png"));
    EXPECT_TRUE(services.clipboardImageFiles().isEmpty());
    EXPECT_TRUE(services.clipboardImage().isNull());

    auto *garbage = new QMimeData;
    garbage->setData(QStringLiteral("image/png"), "truncated");
    QGuiApplication::clipboard()->setMimeData(garbage);
    EXPECT_TRUE(services.clipboardImage().isNull());
}

TEST_F(QtDesktopServicesTest, RenderedImageGoesOnTheClipboardAsImageData)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::green);
    services.setClipboardImage(image);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_FALSE(mime->hasText()) << "the old content is replaced";
    EXPECT_EQ(QGuiApplication::clipboard()->image(), image);
}

TEST_F(QtDesktopServicesTest, BusyCursorNests)
{
    services.setBusy(true);
    services.setBusy(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    services.setBusy(false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    services.setBusy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
