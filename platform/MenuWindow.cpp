#include "MenuWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

namespace platform {

void SetUpMenuWindow(QWidget* window, QMenuBar* menuBar, QWidget* clientArea) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    // Without an alignment a layout centres a widget in a cell larger than
    // the widget's fixed size.
    layout->addWidget(clientArea, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace platform
