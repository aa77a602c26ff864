#pragma once

// Shared by the canvas tests: a shown canvas over a fresh engine, and a pointer that presses,
// drags and releases the way the window routes a real mouse (to the topmost child whose mask
// holds the point, then to that child until the button is released).

#include "../engine/EngineTestSupport.h"

#include "workspace/EditorCanvasView.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <memory>

namespace vantrel::test {

class Pointer {
public:
    explicit Pointer(QWidget *canvas)
        : m_canvas(canvas)
    {
    }

    // The widget a press at `p` (canvas coordinates) reaches.
    QWidget *target(QPointF p) const
    {
        QWidget *child = m_canvas->childAt(p.toPoint());
        return child ? child : m_canvas;
    }
    void press(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_grabbed = target(p);
        send(m_grabbed, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (m_grabbed) {
            send(m_grabbed, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
        }
    }
    void release(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (m_grabbed) {
            send(m_grabbed, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, modifiers);
        }
        m_grabbed = nullptr;
    }
    void click(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(p, modifiers);
        release(p, modifiers);
    }
    // Press at `from`, move through `steps` even steps to `to`, release there.
    void drag(QPointF from, QPointF to, int steps = 4, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(from, modifiers);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (double(i) / steps), modifiers);
        }
        release(to, modifiers);
    }
    void doubleClick(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(p, modifiers);
        release(p, modifiers);
        m_grabbed = target(p);
        send(m_grabbed, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, modifiers);
        release(p, modifiers);
    }

private:
    void send(QWidget *widget, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        const QPointF local = widget->mapFrom(m_canvas, p);
        const QPointF global = m_canvas->mapToGlobal(p);
        QMouseEvent event(type, local, global, button, buttons, modifiers);
        QApplication::sendEvent(widget, &event);
    }

    QWidget *m_canvas;
    QPointer<QWidget> m_grabbed;
};

// A canvas of `size` points shown on its own over a fresh engine.
class CanvasTest : public EngineTest {
protected:
    void showCanvas(QSize size)
    {
        canvas = std::make_unique<EditorCanvasView>(*engine);
        canvas->resize(size);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        pointer = std::make_unique<Pointer>(canvas.get());
    }
    void TearDown() override
    {
        pointer.reset();
        canvas.reset();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<EditorCanvasView> canvas;
    std::unique_ptr<Pointer> pointer;
};

inline QImage solidPhoto(QSize size, QColor color = QColor(60, 80, 100))
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(color);
    return photo;
}

// A drag's payload: file URLs, plain text, or both.
inline std::unique_ptr<QMimeData> dragData(const QList<QUrl> &urls, const QString &text = QString())
{
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty()) {
        data->setUrls(urls);
    }
    if (!text.isNull()) {
        data->setText(text);
    }
    return data;
}

} // namespace vantrel::test
