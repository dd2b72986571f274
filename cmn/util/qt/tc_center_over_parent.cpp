#include "cmn/util/qt/tc_center_over_parent.h"

#include <QWidget>

void center_over_parent(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    if (!parent) return;
    const int w0 = w->width(), h0 = w->height();
    const QPoint g = parent->mapToGlobal(QPoint(0, 0));
    // C++ integer division truncates toward zero, as the placement wants for odd sizes.
    w->setGeometry(g.x() + parent->width() / 2 - w0 / 2, g.y() + parent->height() / 2 - h0 / 2, w0, h0);
}
