#pragma once

#include <QMainWindow>

namespace vantrel {

// The editor's single window. Dark, at least 1100 × 700.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace vantrel
